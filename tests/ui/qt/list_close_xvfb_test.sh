#!/usr/bin/env bash
# The real program under a window manager (openbox) on a private Xvfb display: a close
# asked for (Alt+F4, through openbox) while a list runs is a stop. The status line says at
# once that the window closes after the file that runs, and moves no more; that file is
# written whole, no later file of the list is begun, and the program ends. The list's
# second file is stretched by a hook that slows each write of its output
# (SLOW-WRITES-LIBRARY, preloaded), and held by it until the checks of the running list are
# done, so that it cannot end before them on any machine.
# Usage: list_close_xvfb_test.sh PROGRAM SLOW-WRITES-LIBRARY MAKE-RESOURCE
# With PELLAM_SCREENSHOT_DIR set, screenshots before and after the close go there.
set -euo pipefail

program=$(realpath "$1")
slow_writes=$(realpath "$2")
make_resource=$(realpath "$3")
# 20 MiB in blocks of 2048 bytes, each write 20 ms late while held (well over three
# minutes for the file, a share done of 1% in two seconds), at least a millisecond late once
# let go.
big_mib=20

source "$(dirname "$0")/qt_session.sh"
command -v xwd >/dev/null && command -v pnmcut >/dev/null || fail "xwd or netpbm is missing (scripts/install-deps.sh)"
start_window_manager

mkdir "$work/res"
printf 'alpha' >"$work/alpha"
printf 'gamma' >"$work/gamma"
"$make_resource" "$work/res/a.fx" A.BIN "$work/alpha"
"$make_resource" "$work/res/big.fx" BIG.BIN --zeros "$big_mib"
"$make_resource" "$work/res/c.fx" C.BIN "$work/gamma"
big=$work/res/BIG.BIN
big_size=$((big_mib << 20))
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }

# The files named on the command line go into the name box as a list.
hold=$work/hold
touch "$hold"
(cd "$work/res" && SLOW_WRITES_FILE=BIG.BIN SLOW_WRITES_MICROSECONDS=1000 SLOW_WRITES_HOLD=$hold \
  SLOW_WRITES_HELD_MICROSECONDS=20000 LD_PRELOAD=$slow_writes exec "$program" a.fx big.fx c.fx) >"$work/program.log" 2>&1 &
app_pid=$!
window=$(find_form 20) || exit 1
xdotool windowactivate --sync "$window"
geometry=$(xwininfo -id "$window")
field() { sed -n "s/^ *$1: *//p" <<<"$geometry"; }
x=$(field 'Absolute upper-left X') y=$(field 'Absolute upper-left Y')

focus_at "$window" 100 14
xdotool key alt+c
wait_until 60 test -e "$big" || fail "the list did not come to its second file"
[[ $(cat "$work/res/A.BIN") == alpha ]] || fail "the list's first file was not written before its second"

# Running, the status line moves on: the share grows.
form_status_bar "$x" "$y" "$work/running-1.pnm"
running_moved() {
  form_status_bar "$x" "$y" "$work/running-2.pnm"
  ! cmp -s "$work/running-1.pnm" "$work/running-2.pnm"
}
wait_until 60 running_moved || fail "the status line did not move during the list"
shot list-running

# Asked to close, it says so and stands still while the file that runs is finished: once its
# bar has changed, it shows the same through a growth of the output by 2% (a share done that
# still followed the file would have moved by a percent at least meanwhile).
(($(size_of "$big") < big_size)) || fail "the second file was written before the close"
xdotool key alt+F4
grown_by() { # BYTES SINCE-SIZE
  (($(size_of "$big") >= $2 + $1))
}
stands_still() {
  form_status_bar "$x" "$y" "$work/closing-1.pnm"
  cmp -s "$work/running-2.pnm" "$work/closing-1.pnm" && return 1
  wait_until 60 grown_by $((big_size / 50)) "$(size_of "$big")" || fail "the second file stopped growing after the close"
  form_status_bar "$x" "$y" "$work/closing-2.pnm"
  cmp -s "$work/closing-1.pnm" "$work/closing-2.pnm"
}
deadline=$((SECONDS + 90))
until stands_still; do
  ((SECONDS < deadline)) || fail "the status line did not change and then stand still after the close was asked"
  sleep 0.1
done
shot list-closing
(($(size_of "$big") < big_size)) || fail "the second file ended before the closing text could be seen"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended in the middle of the list's second file"

rm "$hold"
wait_until 60 eval '! kill -0 "$app_pid" 2>/dev/null' || fail "the program did not end after the list's second file"
program_ends "Alt+F4 during a list"
(($(size_of "$big") == big_size)) || fail "the program ended with BIG.BIN at $(size_of "$big") of $big_size bytes"
cmp -s "$big" <(head -c "$big_size" /dev/zero) || fail "BIG.BIN does not hold the carried bytes"
[[ ! -e $work/res/C.BIN ]] || fail "the list's third file was begun after the close"
echo "list close test passed on $DISPLAY"
