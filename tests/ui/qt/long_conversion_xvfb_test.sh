#!/usr/bin/env bash
# The real program under a window manager (openbox) on a private Xvfb display, during a
# long conversion: the window answers the window manager's pings, shows the progress text
# at once and its share done after a second, paints itself again at once when it is
# uncovered, and a close asked for meanwhile (Alt+F4, through openbox) ends the program only
# once the output is complete. The conversion is stretched by a hook that slows each write
# of the output (SLOW-WRITES-LIBRARY, preloaded), so that a few MiB last seconds.
# Usage: long_conversion_xvfb_test.sh PROGRAM SLOW-WRITES-LIBRARY PING-TOOL COVER-TOOL MAKE-RESOURCE
# With PELLAM_SCREENSHOT_DIR set, screenshots during the conversion go there.
set -euo pipefail

program=$(realpath "$1")
slow_writes=$(realpath "$2")
ping_window=$(realpath "$3")
cover_window=$(realpath "$4")
make_resource=$(realpath "$5")
# 20 MiB in blocks of 2048 bytes, each write at least a millisecond late: over ten seconds,
# well past the checks below even on a busy machine.
big_mib=20

source "$(dirname "$0")/qt_session.sh"
command -v xwd >/dev/null && command -v pnmcut >/dev/null || fail "xwd or netpbm is missing (scripts/install-deps.sh)"
start_window_manager

mkdir "$work/res"
"$make_resource" "$work/res/big.fx" BIG.BIN --zeros "$big_mib"
big=$work/res/BIG.BIN
big_size=$((big_mib << 20))
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }

(cd "$work/res" && SLOW_WRITES_FILE=BIG.BIN SLOW_WRITES_MICROSECONDS=1000 LD_PRELOAD=$slow_writes exec "$program") \
  >"$work/program.log" 2>&1 &
app_pid=$!
window=$(find_form 20) || exit 1
xdotool windowactivate --sync "$window"
"$ping_window" "$window" 2000 >/dev/null || fail "the idle window does not answer the window manager's ping"

geometry=$(xwininfo -id "$window")
field() { sed -n "s/^ *$1: *//p" <<<"$geometry"; }
x=$(field 'Absolute upper-left X') y=$(field 'Absolute upper-left Y')
form_controls "$x" "$y" "$work/controls-idle.pnm"

focus_at "$window" 100 14
type_name big.fx
xdotool key alt+c
wait_until 20 test -e "$big" || fail "the long conversion did not start"
started=$(date +%s%N)
ms_since_start() { echo $((($(date +%s%N) - started) / 1000000)); }
shot long-conversion-begun

# Pinged while it converts, each ping is answered within two seconds: well inside the five
# or so that a window manager waits before it calls a window hung, even on a loaded machine,
# and far more than a window that breathes every tenth of a second needs.
for _ in 1 2 3 4; do
  took=$("$ping_window" "$window" 2000) || fail "no answer to a ping $(ms_since_start) ms into the conversion"
  sleep 0.2
done

# Past a second the share done is shown, and it moves on: the status bar is painted anew
# within two seconds, in which the share grows by more than a tenth.
while (($(ms_since_start) < 1500)); do sleep 0.05; done
form_status_bar "$x" "$y" "$work/status-1.pnm"
shot long-conversion-share
sleep 2
form_status_bar "$x" "$y" "$work/status-2.pnm"
! cmp -s "$work/status-1.pnm" "$work/status-2.pnm" || fail "the status bar did not change during the conversion"

# Covered and uncovered, the window shows its controls and its status text again at once.
form_paints_again_when_uncovered "$cover_window" "$x" "$y" "$work/controls-idle.pnm" long-conversion-uncovered

# A close asked for now waits for the end of the conversion, and then the program ends.
(($(size_of "$big") < big_size)) || fail "the conversion ended before the close; make it longer"
xdotool key alt+F4
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "the program ended in the middle of the conversion"
xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable' || fail "the window was closed in the middle of the conversion"
(($(size_of "$big") < big_size)) || fail "the conversion ended before the close could be seen waiting"
"$ping_window" "$window" 2000 >/dev/null || fail "no answer to a ping after the close request"
wait_until 30 eval '! kill -0 "$app_pid" 2>/dev/null' || fail "the program did not end after the conversion"
program_ends "Alt+F4 during the conversion"
(($(size_of "$big") == big_size)) || fail "the program ended with BIG.BIN at $(size_of "$big") of $big_size bytes"
cmp -s "$big" <(head -c "$big_size" /dev/zero) || fail "BIG.BIN does not hold the carried bytes"
echo "long conversion test passed on $DISPLAY; the last ping took $took ms"
