#!/usr/bin/env bash
# pellam.exe under Wine on a private Xvfb display, driven by xdotool: a relative name typed
# into the name box and Alt+C convert it; Enter does nothing; a missing file brings up an
# error box titled "pellam" and the window goes on; keys pressed during a long conversion
# are dropped; Tab reaches the Lirra option, Space ticks it and the next conversion writes
# Lirra text; the name box's list gives the last file converted again; a text cut at a
# byte 26 comes with a note in a box captioned as the error box; two files named on the
# command line open as a list, with their folder as the current directory; a list of which
# 300 files fail shows a box that fits the screen, and then the list's outcome in the
# status line; Alt+F4 ends the program; --help, /?, -v and an unknown option come in a box
# and end the program. Then once more at 120 dpi, where the form is scaled.
# Usage: window_wine_test.sh SOURCE-DIR PROGRAM WORK-DIR MAKE-RESOURCE
# MAKE-RESOURCE is the build's make_resource.exe, which writes the resource files.
# WORK-DIR holds the test's own Wine prefix, made once, so that the Wine server that the
# test stops at the end is nobody else's.
# With PELLAM_SCREENSHOT_DIR set, screenshots of the window, its list and its boxes go there.
set -euo pipefail

program=$(realpath "$2")
make_resource=$(realpath "$4")

source "$(dirname "$0")/wine_session.sh" "$1" "$3" xdotool xwininfo xprop g++

# The large conversion's output is held by a hook on its writes (tests/ui/slow_writes.cpp)
# while the hold file exists, until the window has read the keys sent during it; a ping
# (tests/ui/qt/ping_window.cpp) answered after the keys says so, since X hands a window its
# events in order. Both are built here with the host's compiler.
g++ -shared -fPIC -O2 -o "$work/slow_writes.so" "$wine_source_dir/tests/ui/slow_writes.cpp" -ldl ||
  fail "could not build the hook that slows the writes"
g++ -O2 -o "$work/ping_window" "$wine_source_dir/tests/ui/qt/ping_window.cpp" -lX11 ||
  fail "could not build the tool that pings the window"
hold=$work/hold

# Resource files, written by make_resource.exe, run in the file's folder (the paths it is
# given are Windows paths). The second carries 130 bytes, two full Lirra lines and a part.
resource() { # FILE STORED-NAME CARRIED-FILE
  (cd "$(dirname "$1")" && wine "$make_resource" "$(basename "$1")" "$2" "$(realpath --relative-to=. "$3")") ||
    fail "make_resource could not write $1"
}
carried='The quick brown fox jumps over the lazy dog; 0123456789ABCDEF'
long=$(printf 'line %03d of the wrapped text, long enough to fold. ' 1 2 3)
long=${long:0:130}
mkdir "$work/res" "$work/opened"
printf '%s' "$carried" >"$work/expected"
printf '%s' "$long" >"$work/long"
printf '%s\r\n%s\r\n%s' "${long:0:56}" "${long:56:56}" "${long:112}" >"$work/expected-lirra"
resource "$work/res/game.fx" HELLO.TXT "$work/expected"
resource "$work/res/wrap.fx" WRAP.TXT "$work/long"
resource "$work/opened/game.fx" OPENED.TXT "$work/expected"
printf 'short text\x1abehind' >"$work/cut"
printf 'short text' >"$work/expected-cut"
resource "$work/res/cut.fx" CUT.TXT "$work/cut"

set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
    fail "could not set the screen to $1 dpi"
  wineserver -w
}

start_program() { # FOLDER [ARGUMENTS...]
  local folder=$1
  shift
  (cd "$folder" && SLOW_WRITES_FILE=BIG.BIN SLOW_WRITES_MICROSECONDS=0 SLOW_WRITES_HOLD=$hold \
    LD_PRELOAD=$work/slow_writes.so exec wine "$program" "$@") >"$work/program.log" 2>&1 &
  app_pid=$!
  window=$(find_form 30) || exit 1
  xdotool windowfocus --sync "$window"
}

# Wine's X window of a managed window is the client area; its frame is left to a window
# manager, none here.
check_form() { # DPI
  local width=$((333 * $1 / 96)) height=$(((62 * $1 + 48) / 96))
  local geometry
  geometry=$(xwininfo -id "$window")
  field() { sed -n "s/^ *$1: *//p" <<<"$geometry"; }
  [[ $(field Width) == "$width" && $(field Height) == "$height" ]] ||
    fail "client area $(field Width) x $(field Height) at $1 dpi, not $width x $height"
  local x y
  x=$(field 'Absolute upper-left X') y=$(field 'Absolute upper-left Y')
  ((x == (1024 - width) / 2)) || fail "not centred across: client at x $x"
  # The caption lies above the client area, so its middle is a little below the screen's.
  local middle=$((y + height / 2))
  ((middle >= 384 && middle <= 384 + 20)) || fail "not centred down: client at y $y"
  local hints
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  grep -q "minimum size: $width by $height" <<<"$hints" && grep -q "maximum size: $width by $height" <<<"$hints" ||
    fail "the window can be resized: $hints"
}

# Motif hints: flags, functions, decorations. Resize is 0x2 and maximise 0x10 among the
# functions; the system menu is 0x10, minimise 0x20 and maximise 0x40 among the decorations.
check_frame() {
  local functions decorations
  read -r _ functions decorations _ < <(xprop -id "$window" _MOTIF_WM_HINTS | sed 's/.*= //; s/,/ /g')
  ((!(functions & 0x12) && !(decorations & 0x40))) || fail "the window offers maximise or resizing"
  ((decorations & 0x10 && decorations & 0x20)) || fail "no system menu or minimise button"
  xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "no 32 x 32 window icon"
}

# The name box's text replaced: End, then Shift+Home selects all of it.
type_name() {
  xdotool key End shift+Home
  xdotool type --delay 40 "$1"
}

wait_for_file() { wait_until 60 same_bytes "$@"; } # FILE EXPECTED

box_open() { xdotool search --onlyvisible --name '^pellam$' >/dev/null; }
close_error_box() {
  local box
  box=$(timeout 60 xdotool search --sync --onlyvisible --name '^pellam$' | head -n 1) ||
    fail "no error box titled 'pellam'"
  [[ $box != "$window" ]] || fail "the error box is the main window"
  xdotool windowfocus --sync "$box" key Return
  wait_until 60 eval '! box_open' || fail "the error box stayed open"
  [[ $(xdotool getwindowname "$window") == "$form_title" ]] || fail "the window is gone after the error box"
  xdotool windowfocus --sync "$window"
}

end_program() {
  xdotool key alt+F4
  program_ends Alt+F4
}

set_dpi 96
start_program "$work/res"
check_form 96
check_frame

# Enter starts nothing. The missing file's error box proves that the keys before it were
# handled, and by then no HELLO.TXT may exist.
type_name game.fx
xdotool key Return
type_name missing.fx
xdotool key alt+c
close_error_box
[[ ! -e $work/res/HELLO.TXT ]] || fail "Enter in the name box converted the file"

type_name game.fx
xdotool key alt+c
wait_for_file "$work/res/HELLO.TXT" "$work/expected" || fail "Alt+C wrote no HELLO.TXT with the carried bytes"

# Input given during a conversion is dropped, not replayed. Tab Tab Tab Space, sent while a
# 16 MiB file converts (held: each write 50 ms late, over six minutes for the file), would
# tick the Lirra option and leave the focus there; then the next name typed would not reach
# the name box, or its conversion would be wrapped.
big_size=$((16 << 20))
(cd "$work/res" && wine "$make_resource" big.fx BIG.BIN --zeros 16) || fail "make_resource could not write big.fx"
touch "$hold"
type_name big.fx
xdotool key alt+c
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
wait_until 60 eval '(($(size_of "$work/res/BIG.BIN") > 0))' || fail "the large conversion was not seen running"
xdotool key Tab Tab Tab space
"$work/ping_window" "$window" 30000 >/dev/null || fail "no answer to a ping during the large conversion"
(($(size_of "$work/res/BIG.BIN") < big_size)) || fail "the large conversion ended before the keys were read"
rm "$hold"
# The conversion has ended once the program holds neither file open any more; keys sent
# after that are the window's again.
holds_open() { find "/proc/$app_pid/fd" -lname "*/$1" 2>/dev/null | grep -q .; }
for _ in $(seq 600); do
  [[ $(size_of "$work/res/BIG.BIN") == "$big_size" ]] && ! holds_open BIG.BIN && ! holds_open big.fx && break
  sleep 0.05
done
[[ $(size_of "$work/res/BIG.BIN") == "$big_size" ]] && ! holds_open BIG.BIN ||
  fail "the large conversion did not end"
rm "$work/res/big.fx" "$work/res/BIG.BIN" "$work/res/HELLO.TXT"
type_name game.fx
xdotool key alt+c
wait_for_file "$work/res/HELLO.TXT" "$work/expected" ||
  fail "input given during the conversion was replayed afterwards"

# Alt+C left the focus in the name box. Tab from there: Button1, FileSelect, then the
# Lirra option; Space ticks it, and Shift+Tab goes back the same way.
xdotool key Tab Tab Tab space
xdotool key shift+Tab shift+Tab shift+Tab
type_name wrap.fx
xdotool key alt+c
wait_for_file "$work/res/WRAP.TXT" "$work/expected-lirra" || fail "the Lirra option wrote no Lirra text"

# The name box lists the files converted, the latest first: with the box emptied, F4 drops
# the list, Down and Enter take its first row, and Alt+C converts that file again.
rm "$work/res/WRAP.TXT"
xdotool key End shift+Home BackSpace F4
sleep 0.5
shot wine-name-list
xdotool key Down Return
xdotool key alt+c
wait_for_file "$work/res/WRAP.TXT" "$work/expected-lirra" || fail "the name taken from the list was not converted"
shot wine-window

# A text that a byte 26 cuts short is converted, and the note on it comes in a box
# captioned as the error box (with the warning icon: see the screenshot).
type_name cut.fx
xdotool key alt+c
timeout 60 xdotool search --sync --onlyvisible --name '^pellam$' >/dev/null || fail "no note box titled 'pellam'"
wait_for_file "$work/res/CUT.TXT" "$work/expected-cut" || fail "the text cut at a byte 26 was not written"
sleep 0.3
shot wine-note-box
close_error_box
shot wine-after-note
end_program

# Files on the command line: the first one's folder becomes the current directory, where
# Alt+C writes each of them.
resource "$work/opened/second.fx" SECOND.TXT "$work/expected"
start_program "$work/res" "$(winepath -w "$work/opened/game.fx" 2>/dev/null)" \
  "$(winepath -w "$work/opened/second.fx" 2>/dev/null)"
xdotool key alt+c
wait_for_file "$work/opened/OPENED.TXT" "$work/expected" ||
  fail "the first file named on the command line was not converted into its own folder"
wait_for_file "$work/opened/SECOND.TXT" "$work/expected" || fail "the second file named on the command line was not converted"
end_program

# Five files with long names, too short to convert: their box (see its screenshot: the lines
# broken to fit, each name whole on a line).
mkdir "$work/five"
for n in 1 2 3 4 5; do printf 'short' >"$work/five/resource-file-with-a-long-name-number-$n.fx"; done
start_program "$work/five" $(cd "$work/five" && echo resource-file-*.fx)
xdotool key alt+c
timeout 60 xdotool search --sync --onlyvisible --name '^pellam$' >/dev/null || fail "no error box for five files"
shot wine-list-five-error-box
close_error_box
end_program

# 300 files too short to convert and a good one: the box lies on the screen, and the status
# line tells the outcome once it is closed.
mkdir "$work/many"
for n in $(seq -w 1 300); do printf 'short' >"$work/many/short-$n.fx"; done
resource "$work/many/good.fx" GOOD.TXT "$work/expected"
start_program "$work/many" $(cd "$work/many" && echo short-*.fx) good.fx
xdotool key alt+c
box=$(timeout 60 xdotool search --sync --onlyvisible --name '^pellam$' | head -n 1) || fail "no error box after the list"
# Read until it fits, since the box may still be placed and sized as it opens (up to a
# minute: only a box that never fits fails).
box_fits() {
  box_geometry=$(xwininfo -id "$box") || return 1
  box_field() { sed -n "s/^ *$1: *//p" <<<"$box_geometry"; }
  left=$(box_field 'Absolute upper-left X') top=$(box_field 'Absolute upper-left Y')
  width=$(box_field Width) height=$(box_field Height)
  ((left >= 0 && top >= 0 && left + width <= 1024 && top + height <= 768))
}
wait_until 60 box_fits ||
  fail "the box after 300 failures is $width x $height at $left, $top on a screen of 1024 x 768"
shot wine-list-error-box
wait_for_file "$work/many/GOOD.TXT" "$work/expected" || fail "the good file of the list was not converted"
close_error_box
sleep 0.3
shot wine-list-outcome
end_program

# The command line: help (also as /?), the version and an option it does not know each come
# in a box titled "pellam", without the form, and the program ends with 0, 0 and 2 as the
# box is closed.
command_line_box() { # EXPECTED-STATUS SHOT ARGUMENT
  (cd "$work/res" && exec wine "$program" "$3") >"$work/program.log" 2>&1 &
  app_pid=$!
  local box status=0
  box=$(timeout 60 xdotool search --sync --onlyvisible --name '^pellam$' | head -n 1) || fail "no box for $3"
  ! xdotool search --onlyvisible --name "^${form_title}\$" >/dev/null || fail "$3 opened the form"
  shot "$2"
  xdotool windowfocus --sync "$box" key Return
  wait_until 60 eval '! kill -0 "$app_pid" 2>/dev/null' || fail "the program still runs after the box for $3"
  wait "$app_pid" || status=$?
  app_pid=
  ((status == $1)) || fail "$3 ended with $status, not $1"
}
command_line_box 0 wine-help-box --help
command_line_box 0 wine-help-box-slash '/?'
command_line_box 0 wine-version-box -v
command_line_box 2 wine-usage-error-box --bogus
command_line_box 2 wine-usage-error-extract-here --extract-here

# At 120 dpi the form is scaled by 1.25.
set_dpi 120
start_program "$work/res"
check_form 120
end_program
set_dpi 96
echo "Windows window test passed on $DISPLAY"
