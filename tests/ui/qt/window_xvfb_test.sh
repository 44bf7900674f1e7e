#!/usr/bin/env bash
# The real program on a private Xvfb display, driven by xdotool: convert a resource file
# typed into the name box with Alt+C, fail on a missing file and close the error box by
# its title, convert again with the Lirra option ticked from the keyboard, convert once
# more by the name box's list, see a note on a text cut at a byte 26, and close the
# window, which ends the program.
# Usage: window_xvfb_test.sh RUN-WINDOW-SCRIPT PROGRAM CLOSE-WINDOW-TOOL MAKE-RESOURCE
# With PELLAM_SCREENSHOT_DIR set, screenshots of the window and of the error box go there.
set -euo pipefail

run_window=$(realpath "$1")
program=$(realpath "$2")
close_window=$(realpath "$3")
make_resource=$(realpath "$4")

source "$(dirname "$0")/qt_session.sh"

# A resource file carrying 60 bytes under the name HELLO.TXT.
carried='The quick brown fox jumps over the lazy dog; 0123456789ABCDEF'
mkdir "$work/res" "$work/out"
printf '%s' "$carried" >"$work/expected"
"$make_resource" "$work/res/game.fx" HELLO.TXT "$work/expected"
{ printf '%s\r\n' "${carried:0:56}"; printf '%s' "${carried:56}"; } >"$work/expected-lirra"
# One carrying a text that a byte 26 ends, with bytes behind it.
printf 'short text\x1abehind' >"$work/cut"
"$make_resource" "$work/res/cut.fx" CUT.TXT "$work/cut"
printf 'short text' >"$work/expected-cut"

# The program writes into its current directory.
(cd "$work/out" && exec "$run_window" "$program") >"$work/program.log" 2>&1 &
app_pid=$!

window=$(find_form 20) || exit 1
[[ $(xdotool getwindowname "$window") == "$form_title" ]] || fail "caption is '$(xdotool getwindowname "$window")'"

geometry=$(xwininfo -id "$window")
field() { sed -n "s/^ *$1: *//p" <<<"$geometry"; }
[[ $(field Width) == 333 && $(field Height) == 62 ]] || fail "client area $(field Width) x $(field Height)"
[[ $(field 'Absolute upper-left X') == $(((1024 - 333) / 2)) &&
   $(field 'Absolute upper-left Y') == $(((768 - 62) / 2)) ]] ||
  fail "not centred: at $(field 'Absolute upper-left X'), $(field 'Absolute upper-left Y')"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q 'minimum size: 333 by 62' <<<"$hints" && grep -q 'maximum size: 333 by 62' <<<"$hints" ||
  fail "window can be resized: $hints"
# Motif hints: flags, functions, decorations. Maximise is 0x10 among the functions and
# 0x40 among the decorations; the system menu is 0x10 and minimise 0x20 among the latter.
read -r _ functions decorations _ < <(xprop -id "$window" _MOTIF_WM_HINTS | sed 's/.*= //; s/,/ /g')
((!(functions & 0x10) && !(decorations & 0x40))) || fail "the window offers maximise"
((decorations & 0x10 && decorations & 0x20)) || fail "no system menu or minimise button"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "no 32 x 32 window icon"
shot window

focus_at "$window" 100 14

wait_for_output() { wait_until 60 same_bytes "$work/out/HELLO.TXT" "$1"; }

type_name "$work/res/game.fx"
xdotool key alt+c
wait_for_output "$work/expected" || fail "Alt+C wrote no HELLO.TXT with the carried bytes"

# A missing file: the error box comes up captioned with the application's title.
type_name "$work/res/missing.fx"
xdotool key alt+c
box=$(timeout 60 xdotool search --sync --onlyvisible --name '^pellam$' | head -n 1) ||
  fail "no error box titled 'pellam'"
shot error-box
xdotool key Return
box_open() { xdotool search --onlyvisible --name '^pellam$' >/dev/null; }
wait_until 60 eval '! box_open' || fail "the error box stayed open"
[[ $(xdotool getwindowname "$window") == "$form_title" ]] || fail "the window is gone after the error box"
[[ $box != "$window" ]] || fail "the error box is the main window"

# Still usable: tick the Lirra option by Tab and Space, and convert again.
rm "$work/out/HELLO.TXT"
focus_at "$window" 100 14
type_name "$work/res/game.fx"
xdotool key Tab Tab Tab space
xdotool key alt+c
wait_for_output "$work/expected-lirra" || fail "the second conversion wrote no Lirra text"
kill -0 "$app_pid" || fail "the program ended early"

# The name box lists the file converted: with the box emptied, its arrow opens the list,
# and a click on the one row and Alt+C convert that file again. The list opens over the
# option's row and closes again: each is waited for on the screen.
rm "$work/out/HELLO.TXT"
focus_at "$window" 100 14
xdotool key ctrl+a BackSpace
x=$(field 'Absolute upper-left X') y=$(field 'Absolute upper-left Y')
option_row() { screen_part "$x" $((y + 26)) 333 17 "$1"; }
option_row "$work/option-row.pnm"
list_shown() { option_row "$work/option-row-now.pnm" && ! cmp -s "$work/option-row.pnm" "$work/option-row-now.pnm"; }
xdotool mousemove --window "$window" 245 14 click 1
wait_until 60 list_shown || fail "the name box's arrow did not open its list"
shot name-list
# The pointer goes back over the name box, so that the option's row shows as before.
xdotool mousemove --window "$window" 100 32 click 1 mousemove --window "$window" 100 14
wait_until 60 eval '! list_shown' || fail "the name box's list did not close when its row was clicked"
xdotool key alt+c
wait_for_output "$work/expected-lirra" || fail "the name chosen from the list was not converted"

# A text that a byte 26 cuts short is converted, and the note on it comes in a box
# captioned as the error box (with the warning icon: see the screenshot), which closes.
focus_at "$window" 100 14
type_name "$work/res/cut.fx"
xdotool key alt+c
timeout 60 xdotool search --sync --onlyvisible --name '^pellam$' >/dev/null || fail "no note box titled 'pellam'"
wait_for_cut() { same_bytes "$work/out/CUT.TXT" "$work/expected-cut"; }
wait_until 60 wait_for_cut || fail "the text cut at a byte 26 was not written"
sleep 0.3
shot note-box
xdotool key Return
wait_until 60 eval '! box_open' || fail "the note box stayed open"
sleep 0.3
shot after-note

# Closing the window, as the close button does, ends the program.
close_and_expect_end "$close_window" "$window"
echo "window test passed on $DISPLAY"
