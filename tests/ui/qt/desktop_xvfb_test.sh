#!/usr/bin/env bash
# The real program on a private Xvfb display, as a file manager starts it: "pellam FILE..."
# with relative FILEs opens the window with nothing converted, and Alt+C converts each
# beside it. Then a long conversion takes a second Alt+C and a click on the check box while
# it runs: neither is replayed afterwards, so the output is written once and the next
# conversion is not wrapped. Last, the open dialog comes up with a Japanese caption. The long
# conversion is held by a hook on the writes of its output (SLOW-WRITES-LIBRARY, preloaded)
# until the window has read the input (it answers a ping sent after it: X hands a window
# its events in order), so that the input certainly comes while it runs.
# Usage: desktop_xvfb_test.sh PROGRAM CLOSE-WINDOW-TOOL MAKE-RESOURCE SLOW-WRITES-LIBRARY PING-TOOL
# With PELLAM_SCREENSHOT_DIR set, screenshots of the window and the dialog go there.
set -euo pipefail

program=$(realpath "$1")
close_window=$(realpath "$2")
make_resource=$(realpath "$3")
slow_writes=$(realpath "$4")
ping_window=$(realpath "$5")
# 16 MiB in blocks of 2048 bytes, each write 50 ms late while held (over six minutes for the
# file), at full speed once let go.
big_mib=16

source "$(dirname "$0")/qt_session.sh"

carried='The quick brown fox jumps over the lazy dog; 0123456789ABCDEF'
mkdir "$work/res" "$work/start"
printf '%s' "$carried" >"$work/expected"
"$make_resource" "$work/res/game.fx" HELLO.TXT "$work/expected"
"$make_resource" "$work/res/mark.fx" MARK.TXT "$work/expected"
"$make_resource" "$work/res/big.fx" BIG.BIN --zeros "$big_mib"

# Started from another folder, with two files named relative to it.
hold=$work/hold
touch "$hold"
(cd "$work/start" && SLOW_WRITES_FILE=BIG.BIN SLOW_WRITES_MICROSECONDS=0 SLOW_WRITES_HOLD=$hold LD_PRELOAD=$slow_writes \
  exec "$program" ../res/game.fx ../res/mark.fx) >"$work/program.log" 2>&1 &
app_pid=$!
window=$(find_form 20) || exit 1
shot opened-with-file

[[ $(ls -A "$work/start") == "" ]] || fail "something was written at the start: $(ls -A "$work/start")"
[[ $(ls -A "$work/res" | sort | tr '\n' ' ') == 'big.fx game.fx mark.fx ' ]] ||
  fail "something was converted before the press: $(ls -A "$work/res")"

# The name box holds the list of both, and their folder is current: Alt+C converts each
# beside it.
focus_at "$window" 100 14
xdotool key alt+c
wait_until 60 same_bytes "$work/res/HELLO.TXT" "$work/expected" || fail "Alt+C wrote no HELLO.TXT beside FILE"
wait_until 60 same_bytes "$work/res/MARK.TXT" "$work/expected" || fail "Alt+C wrote no MARK.TXT for the second file"
[[ $(ls -A "$work/start") == "" ]] || fail "output written into the start folder"
rm "$work/res/MARK.TXT"

# A long conversion, and input given while it runs.
big=$work/res/BIG.BIN
big_size=$((big_mib << 20))
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
type_name "$work/res/big.fx"
xdotool key alt+c
wait_until 60 test -e "$big" || fail "the long conversion did not start"
xdotool key alt+c
xdotool mousemove --window "$window" 20 34 click 1
"$ping_window" "$window" 30000 >/dev/null || fail "no answer to a ping during the long conversion"
(($(size_of "$big") < big_size)) || fail "the conversion ended before the input was read"
rm "$hold"
wait_until 60 eval '(($(size_of "$big") == big_size))' || fail "the long conversion did not end"
written=$(stat -c '%i %y' "$big")

# Whatever input still waits is handled in order; a small conversion typed after it shows
# that the window has caught up. Typing during a busy moment is dropped, so try again.
mark=$work/res/MARK.TXT
box_open() { xdotool search --onlyvisible --name '^pellam$' >/dev/null; }
for attempt in $(seq 20); do
  box_open && xdotool key Return
  focus_at "$window" 100 14
  type_name "$work/res/mark.fx"
  xdotool key alt+c
  wait_until 3 test -s "$mark" && break
done
[[ -s $mark ]] || fail "the window never converted the small file after the long one"
same_bytes "$mark" "$work/expected" || fail "the click on the check box during the conversion was replayed"
[[ $(stat -c '%i %y' "$big") == "$written" ]] || fail "the second Alt+C was replayed: the output was written again"
((attempt <= 20))

# The open dialog speaks Japanese.
xdotool mousemove --window "$window" 266 14 click 1
dialog=$(timeout 60 xdotool search --sync --onlyvisible --name '^開く$' | head -n 1) ||
  fail "no open dialog captioned 開く"
shot open-dialog-ja
xdotool key Escape
dialog_open() { xdotool search --onlyvisible --name '^開く$' >/dev/null; }
wait_until 60 eval '! dialog_open' || fail "the dialog stayed open"
[[ $dialog != "$window" ]] || fail "the dialog is the main window"

close_and_expect_end "$close_window" "$window"
echo "desktop test passed on $DISPLAY after $attempt attempt(s) to catch up"
