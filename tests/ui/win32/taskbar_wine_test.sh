#!/usr/bin/env bash
# pellam.exe's task bar button under Wine and openbox on a private Xvfb display. Wine draws
# no task bar progress, and its own task bar interface tells only the first of its calls:
# the test registers in its prefix a task bar of its own (RECORDING-TASKBAR, a COM server of
# the shell's TaskbarList class) that writes down each call, and reads the flashing of the
# button from Wine's debug output (FlashWindowEx's trace). Two long conversions, each held by the hook on the writes of its output
# (tests/ui/slow_writes.cpp, preloaded into Wine) until the test has seen it run, and made
# to have lasted past the flashing's ten seconds by the same hook's clock leap:
# - a list of a long file and one that cannot be converted, while another program is in
#   front: the bar shows (normal state) and rises to its whole length, turns red when the
#   list ends with its error box, is taken away once the box is dismissed, and the button
#   flashes once;
# - the long file alone, with the window in front: the bar shows, rises and is taken away,
#   and the button does not flash.
# Then Alt+F4 ends the program.
# Usage: taskbar_wine_test.sh SOURCE-DIR PROGRAM WORK-DIR MAKE-RESOURCE RECORDING-TASKBAR
set -euo pipefail

program=$(realpath "$2")
make_resource=$(realpath "$4")
recording_taskbar=$(realpath "$5")
big_mib=8

source "$(dirname "$0")/wine_session.sh" "$1" "$3" xdotool xwininfo g++
start_window_manager

g++ -shared -fPIC -O2 -o "$work/slow_writes.so" "$wine_source_dir/tests/ui/slow_writes.cpp" -ldl ||
  fail "could not build the hook that slows the writes"

mkdir "$work/res"
(cd "$work/res" && wine "$make_resource" big.fx BIG.BIN --zeros "$big_mib") || fail "make_resource could not write big.fx"
printf 'short' >"$work/res/short.fx"
big=$work/res/BIG.BIN
big_size=$((big_mib << 20))
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
hold=$work/hold
leap=$work/leap
calls=$work/taskbar.log
traces=$work/wine.log

# The shell's TaskbarList class, served by the recording task bar in this prefix.
class_key='HKCR\CLSID\{56FDF344-FD6D-11D0-958A-006097C9A090}\InprocServer32'
wine reg add "$class_key" /ve /d "$(winepath -w "$recording_taskbar")" /f >/dev/null 2>&1 &&
  wine reg add "$class_key" /v ThreadingModel /d Apartment /f >/dev/null 2>&1 ||
  fail "could not register the recording task bar"

# Wine's traces of the window calls (the flashing among them) are the program's standard error.
: >"$calls"
touch "$hold"
(cd "$work/res" && RECORDING_TASKBAR_LOG="Z:$calls" WINEDEBUG=trace+win SLOW_WRITES_FILE=BIG.BIN \
  SLOW_WRITES_MICROSECONDS=200 SLOW_WRITES_HOLD=$hold SLOW_WRITES_LEAP=$leap LD_PRELOAD=$work/slow_writes.so \
  exec wine "$program") >"$work/program.log" 2>"$traces" &
app_pid=$!
window=$(find_form 30) || exit 1
xdotool windowactivate --sync "$window"

# The task bar's calls so far, one a line ("init", "state N", "value DONE/TOTAL"), and the
# number of times the button was flashed.
taskbar_calls() { grep -v '^init$' "$calls" || true; }
flashes() { grep -c ':trace:win:NtUserFlashWindowEx ' "$traces" || true; }
calls_since() { taskbar_calls | tail -n +$(($1 + 1)); } # COUNT-BEFORE
count_of() { grep -c "^$1" || true; }                    # PREFIX (of standard input)

# The values shown rise, never fall, within one total, and reach it at the end.
bar_rose_to_the_end() { # CALLS
  awk -F'[ /]' '$1 == "value" {
      if (total != "" && $3 != total) bad = bad " total " $3 " after " total ";"
      if ($2 < last) bad = bad " " $2 " after " last ";"
      last = $2; total = $3; n++ }
    END { if (n < 2) bad = bad " shown " n + 0 " times;"
          if (last != total) bad = bad " ended at " last " of " total ";"
          if (bad != "") { print bad; exit 1 } }' <<<"$1"
}

# Held, the conversion shows on the bar, and the clock leaps past the ten seconds.
run_held_until_shown() { # BEFORE
  local before=$1
  wait_until 60 test -e "$big" || fail "the long conversion did not start"
  shown_twice() { (($(calls_since "$before" | count_of value) >= 2)); }
  wait_until 60 shown_twice || fail "no progress on the task bar during a long conversion: $(calls_since "$before" | tr '\n' ,)"
  (($(size_of "$big") < big_size)) || fail "the progress came only after the long file was written"
  printf '11\n' >"$leap.new" && mv "$leap.new" "$leap"
  wait_until 60 eval '[[ ! -e $leap ]]' || fail "the program's clock did not take its leap"
}

# A list of two, the long file first and a file that cannot be converted, while another
# program (Wine's notepad) is in front.
xdotool type --delay 40 '"big.fx" "short.fx"'
xdotool key alt+c
run_held_until_shown 0
(cd "$work/res" && WINEDEBUG=-all exec wine notepad) >/dev/null 2>&1 &
other_pid=$!
session_ending() {
  kill "$other_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
}
other=$(timeout 60 xdotool search --sync --onlyvisible --class notepad | head -n 1) || fail "notepad did not show"
xdotool windowactivate --sync "$other"
shot taskbar-wine-other-in-front
rm "$hold"
box=$(timeout 60 xdotool search --sync --onlyvisible --name '^pellam$' | head -n 1) || fail "no error box after the list"
first=$(taskbar_calls)
first_count=$(wc -l <<<"$first")
first_flashes=$(flashes)
xdotool windowactivate --sync "$box"
shot taskbar-wine-error-box
xdotool key Return
box_gone_with_the_bar() { [[ $(calls_since "$first_count" | head -n 1) == "state 0" ]]; }
wait_until 60 box_gone_with_the_bar ||
  fail "the red bar stayed after the error box: $(taskbar_calls | tr '\n' ,)"
(($(size_of "$big") == big_size)) || fail "the list left BIG.BIN at $(size_of "$big") of $big_size bytes"
[[ $(head -n 1 <<<"$first") == "state 2" ]] || fail "the bar did not begin in its normal state: $(head -n 3 <<<"$first")"
bar_rose_to_the_end "$first" >"$work/bar.check" || fail "the bar of the list:$(cat "$work/bar.check")"
[[ $(grep '^state' <<<"$first" | tr '\n' ,) == "state 2,state 4," ]] ||
  fail "the list's bar did not turn red at its end: $(tr '\n' , <<<"$first")"
((first_flashes == 1)) || fail "the button flashed $first_flashes times at the list's end, not once"
kill "$other_pid" 2>/dev/null || true

# The long file alone, the window in front: no flash.
before=$(taskbar_calls | wc -l)
rm -f "$big"
touch "$hold"
xdotool windowactivate --sync "$window"
xdotool key ctrl+a
xdotool type --delay 40 'big.fx'
xdotool key alt+c
run_held_until_shown "$before"
rm "$hold"
bar_taken_away() { [[ $(calls_since "$before" | tail -n 1) == "state 0" ]]; }
wait_until 60 bar_taken_away ||
  fail "the bar stayed after the conversion: $(calls_since "$before" | tr '\n' ,)"
second=$(calls_since "$before")
(($(size_of "$big") == big_size)) || fail "the second conversion left BIG.BIN at $(size_of "$big") of $big_size bytes"
bar_rose_to_the_end "$second" >"$work/bar.check" || fail "the bar of the second conversion:$(cat "$work/bar.check")"
[[ $(grep '^state' <<<"$second" | tr '\n' ,) == "state 2,state 0," ]] ||
  fail "the second conversion's bar: $(tr '\n' , <<<"$second")"

# Once the program has ended, all its traces are written.
xdotool key alt+F4
program_ends "Alt+F4"
(($(flashes) == first_flashes)) || fail "the button flashed while the window was in front"
grep -qx init "$calls" || fail "the program did not initialise the task bar it made"
echo "task bar test under Wine passed on $DISPLAY: $(tr '\n' , <<<"$first") then $(tr '\n' , <<<"$second")"
