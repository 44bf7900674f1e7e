#!/usr/bin/env bash
# pellam.exe under Wine and openbox on a private Xvfb display, during a long conversion (of
# a list of two files, the long one first): a second program finds the window never hung
# (IsHungAppWindow) and always answering (SendMessageTimeout with SMTO_ABORTIFHUNG) for
# longer than Windows waits before it calls a window hung, and reads from the status bar
# (SB_GETTEXTW) the progress text with its share done and its place in the list (and the
# text without the share, if read, before it); the status bar on the screen changes
# meanwhile, and the window paints itself again when it is uncovered; and Alt+F4 pressed
# during the conversion (to openbox, which asks the window to close) is a stop: the status
# bar says that the window closes after the file that runs, the window stays open until that
# file is whole, the list's second file is never begun, and then the program ends. The
# conversion is stretched by a hook that slows each write of the output
# (tests/ui/slow_writes.cpp, built here with the host's compiler and preloaded into Wine),
# and held by it until the checks of the running conversion are done, so that it cannot end
# before them on any machine: an answer or a change seen before the hold is let go came
# during the conversion. When the share first shows is progress_display_test's to check,
# with a clock of its own.
# Usage: long_conversion_wine_test.sh SOURCE-DIR PROGRAM HANG-PROBE WORK-DIR MAKE-RESOURCE
# MAKE-RESOURCE is the build's make_resource.exe, which writes the resource files.
# With PELLAM_SCREENSHOT_DIR set, screenshots during the conversion go there.
set -euo pipefail

program=$(realpath "$2")
probe=$(realpath "$3")
make_resource=$(realpath "$5")
# 32 MiB in blocks of 2048 bytes, each write 20 ms late while held (over five minutes for
# the file), at least a millisecond late once let go.
big_mib=32
probe_seconds=7

source "$(dirname "$0")/wine_session.sh" "$1" "$4" xdotool xwininfo g++
# Under a window manager, as on a desktop: Alt+F4 is the window manager's, which asks the
# window to close (WM_DELETE_WINDOW, which Wine hands on as the system menu's close).
start_window_manager
command -v xwd >/dev/null && command -v pnmcut >/dev/null || fail "xwd or netpbm is missing (scripts/install-deps.sh windows)"

g++ -shared -fPIC -O2 -o "$work/slow_writes.so" "$wine_source_dir/tests/ui/slow_writes.cpp" -ldl ||
  fail "could not build the hook that slows the writes"
g++ -O2 -o "$work/cover_window" "$wine_source_dir/tests/ui/cover_window.cpp" -lX11 ||
  fail "could not build the tool that covers the window"

mkdir "$work/res"
(cd "$work/res" && wine "$make_resource" big.fx BIG.BIN --zeros "$big_mib") || fail "make_resource could not write big.fx"
big=$work/res/BIG.BIN
big_size=$((big_mib << 20))
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }

hold=$work/hold
touch "$hold"
(cd "$work/res" && SLOW_WRITES_FILE=BIG.BIN SLOW_WRITES_MICROSECONDS=1000 SLOW_WRITES_HOLD=$hold \
  SLOW_WRITES_HELD_MICROSECONDS=20000 LD_PRELOAD=$work/slow_writes.so exec wine "$program") >"$work/program.log" 2>&1 &
app_pid=$!
window=$(find_form 30) || exit 1
xdotool windowactivate --sync "$window"

geometry=$(xwininfo -id "$window")
field() { sed -n "s/^ *$1: *//p" <<<"$geometry"; }
x=$(field 'Absolute upper-left X') y=$(field 'Absolute upper-left Y')
form_controls_settled "$x" "$y" "$work/controls-idle.pnm"

# A list of two: the long file first, then a short one.
printf small >"$work/res/small"
(cd "$work/res" && wine "$make_resource" small.fx SMALL.TXT small) || fail "make_resource could not write small.fx"
xdotool type --delay 40 '"big.fx" "small.fx"'
xdotool key alt+c
wait_until 60 test -e "$big" || fail "the long conversion did not start"
shot long-conversion-begun-wine

# Watched from a second program for longer than Windows waits before it calls a window hung.
wine "$probe" "$form_title" "$probe_seconds" >"$work/probe.out" 2>"$work/probe.err" ||
  fail "the window looked hung during the conversion: $(cat "$work/probe.err")"
(($(size_of "$big") < big_size)) || fail "the conversion ended while it was watched"
form_status_bar "$x" "$y" "$work/status-1.pnm"
shot long-conversion-share-wine
status_moved() {
  form_status_bar "$x" "$y" "$work/status-2.pnm"
  ! cmp -s "$work/status-1.pnm" "$work/status-2.pnm"
}
wait_until 60 status_moved || fail "the status bar on the screen did not change"

# Covered and uncovered, the window shows its controls and its status text again.
form_paints_again_when_uncovered "$work/cover_window" "$x" "$y" "$work/controls-idle.pnm" long-conversion-uncovered-wine
(($(size_of "$big") < big_size)) || fail "the conversion ended before the window was uncovered"

# Read from the status bar: the progress text with its share done, and nothing else but the
# progress text without the share before it (read only when the probe came within the
# second before the share shows).
tr -d '\r' <"$work/probe.out" >"$work/texts"
share_text='^BIG\.BIN 出力中\.\.\. [0-9]{1,2}% \(1/2\)$'
grep -Eq "$share_text" "$work/texts" ||
  fail "no share done was read from the status bar: $(tr '\n' '|' <"$work/texts")"
sed '1{/^BIG\.BIN 出力中\.\.\.$/d}' "$work/texts" | grep -Ev "$share_text" >"$work/texts-other" &&
  fail "the status bar showed more than the progress text: $(tr '\n' '|' <"$work/texts")"

# Alt+F4 now stops the list once the long file is whole, and says so while it runs; then the
# program ends.
xdotool key alt+F4
closing_text='BIG.BIN の変換を終えたら閉じます (1/2)'
closing_status=0
wine "$probe" "$form_title" 60 "$closing_text" >"$work/probe-closing.out" 2>"$work/probe-closing.err" || closing_status=$?
tr -d '\r' <"$work/probe-closing.out" >"$work/texts-closing"
((closing_status != 3)) ||
  fail "the status bar did not say that the window closes after the file: $(tr '\n' '|' <"$work/texts-closing")"
((closing_status == 0)) || fail "the window looked hung after the close: $(cat "$work/probe-closing.err")"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended in the middle of the conversion"
xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable' || fail "the window was closed in the middle of the conversion"
(($(size_of "$big") < big_size)) || fail "the conversion ended before the close could be seen waiting"
rm "$hold"
wait_until 120 eval '! kill -0 "$app_pid" 2>/dev/null' || fail "the program did not end after the conversion"
program_ends "Alt+F4 during the conversion"
(($(size_of "$big") == big_size)) || fail "the program ended with BIG.BIN at $(size_of "$big") of $big_size bytes"
cmp -s "$big" <(head -c "$big_size" /dev/zero) || fail "BIG.BIN does not hold the carried bytes"
[[ ! -e $work/res/SMALL.TXT ]] || fail "the list's second file was begun after the close"
echo "long conversion test under Wine passed on $DISPLAY; read: $(tr '\n' '|' <"$work/texts")"
