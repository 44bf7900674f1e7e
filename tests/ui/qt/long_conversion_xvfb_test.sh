#!/usr/bin/env bash
# The real program under a window manager (openbox) on a private Xvfb display, during a
# long conversion: the window answers the window manager's pings, shows its progress and
# the share done moving on, paints itself again when it is uncovered, and a close asked for
# meanwhile (Alt+F4, through openbox) ends the program only once the output is complete.
# The conversion is stretched by a hook that slows each write of the output
# (SLOW-WRITES-LIBRARY, preloaded), and held by it until the checks of the running
# conversion are done, so that it cannot end before them on any machine: an answer, a move
# or a paint seen before the hold is let go came during the conversion.
# Usage: long_conversion_xvfb_test.sh PROGRAM SLOW-WRITES-LIBRARY PING-TOOL COVER-TOOL MAKE-RESOURCE
# With PELLAM_SCREENSHOT_DIR set, screenshots during the conversion go there.
set -euo pipefail

program=$(realpath "$1")
slow_writes=$(realpath "$2")
ping_window=$(realpath "$3")
cover_window=$(realpath "$4")
make_resource=$(realpath "$5")
# 20 MiB in blocks of 2048 bytes, each write 20 ms late while held (well over three minutes
# for the file), at least a millisecond late once let go.
big_mib=20
# The longest the checks wait for an answer or a change: only a window that does not
# breathe comes near it.
patience_ms=30000

source "$(dirname "$0")/qt_session.sh"
command -v xwd >/dev/null && command -v pnmcut >/dev/null || fail "xwd or netpbm is missing (scripts/install-deps.sh)"
start_window_manager

mkdir "$work/res"
"$make_resource" "$work/res/big.fx" BIG.BIN --zeros "$big_mib"
big=$work/res/BIG.BIN
big_size=$((big_mib << 20))
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }

hold=$work/hold
touch "$hold"
(cd "$work/res" && SLOW_WRITES_FILE=BIG.BIN SLOW_WRITES_MICROSECONDS=1000 SLOW_WRITES_HOLD=$hold \
  SLOW_WRITES_HELD_MICROSECONDS=20000 LD_PRELOAD=$slow_writes exec "$program") >"$work/program.log" 2>&1 &
app_pid=$!
window=$(find_form 20) || exit 1
xdotool windowactivate --sync "$window"
"$ping_window" "$window" "$patience_ms" >/dev/null || fail "the idle window does not answer the window manager's ping"

geometry=$(xwininfo -id "$window")
field() { sed -n "s/^ *$1: *//p" <<<"$geometry"; }
x=$(field 'Absolute upper-left X') y=$(field 'Absolute upper-left Y')
form_controls_settled "$x" "$y" "$work/controls-idle.pnm"

focus_at "$window" 100 14
type_name big.fx
xdotool key alt+c
wait_until 60 test -e "$big" || fail "the long conversion did not start"
started=$(date +%s%N)
ms_since_start() { echo $((($(date +%s%N) - started) / 1000000)); }
shot long-conversion-begun

# Pinged while it converts, each ping is answered while the output is still being written:
# a window that did not breathe would answer only once the conversion ended, which the hold
# keeps from happening.
for _ in 1 2 3 4; do
  took=$("$ping_window" "$window" "$patience_ms") || fail "no answer to a ping $(ms_since_start) ms into the conversion"
  (($(size_of "$big") < big_size)) || fail "the conversion ended while it was pinged"
  sleep 0.2
done

# The share done is shown, and it moves on: the status bar is painted anew.
form_status_bar "$x" "$y" "$work/status-1.pnm"
shot long-conversion-share
status_moved() {
  form_status_bar "$x" "$y" "$work/status-2.pnm"
  ! cmp -s "$work/status-1.pnm" "$work/status-2.pnm"
}
wait_until 60 status_moved || fail "the status bar did not change during the conversion"

# Covered and uncovered, the window shows its controls and its status text again.
form_paints_again_when_uncovered "$cover_window" "$x" "$y" "$work/controls-idle.pnm" long-conversion-uncovered

# A close asked for now waits for the end of the conversion, and then the program ends.
(($(size_of "$big") < big_size)) || fail "the conversion ended before the close"
xdotool key alt+F4
# A moment for a wrong close to be carried out before the checks: a late one can only let a
# fault pass here, and the hold keeps the output short until then, so that the end checks
# below still catch a program that ended before the output was whole.
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "the program ended in the middle of the conversion"
xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable' || fail "the window was closed in the middle of the conversion"
(($(size_of "$big") < big_size)) || fail "the conversion ended before the close could be seen waiting"
"$ping_window" "$window" "$patience_ms" >/dev/null || fail "no answer to a ping after the close request"
(($(size_of "$big") < big_size)) || fail "the conversion ended before the ping after the close"
rm "$hold"
wait_until 90 eval '! kill -0 "$app_pid" 2>/dev/null' || fail "the program did not end after the conversion"
program_ends "Alt+F4 during the conversion"
(($(size_of "$big") == big_size)) || fail "the program ended with BIG.BIN at $(size_of "$big") of $big_size bytes"
cmp -s "$big" <(head -c "$big_size" /dev/zero) || fail "BIG.BIN does not hold the carried bytes"
echo "long conversion test passed on $DISPLAY; the last ping took $took ms"
