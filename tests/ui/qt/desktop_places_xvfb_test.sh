#!/usr/bin/env bash
# "Extract here" as the desktop sees it, on a private session bus and Xvfb display: the
# dock's progress (LauncherEntry's Update signals, heard by a small listener), Plasma's job
# list (a JobViewServer made with python3-dbusmock) and the notifications (dbusmock's
# notification daemon). A short run shows nothing anywhere; a long one shows a progress
# that only rises and is taken away at the end, in one job view that is ended, and one
# notification with the counts of written and failed files; the job view's cancel stops
# the run after its running file; with no service on the bus, or no bus at all, a long
# run goes as well. The long file is stretched by a hook that slows each write of its
# output (SLOW-WRITES-LIBRARY, preloaded) and held by it until the test lets it go, so
# that it cannot end before the test has seen what it waits for, on any machine; the same
# hook lets the program's clock leap past the notification's ten seconds.
# The same for the window's long lists: no notification while the window is looked at, one
# once another window has the focus. A view of what the stand-ins heard (DESKTOP-VIEW) shows
# it on the display for the screenshots.
# Usage: desktop_places_xvfb_test.sh PROGRAM SLOW-WRITES-LIBRARY MAKE-RESOURCE DESKTOP-MOCKS
#        DESKTOP-VIEW CLOSE-WINDOW
set -euo pipefail

# On a session bus of its own, which ends with the test.
if [[ -z ${PELLAM_TEST_BUS:-} ]]; then
  command -v dbus-run-session >/dev/null ||
    { echo "FAIL: dbus-run-session is missing (scripts/install-deps.sh installs dbus-daemon)" >&2; exit 1; }
  PELLAM_TEST_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

program=$(realpath "$1")
slow_writes=$(realpath "$2")
make_resource=$(realpath "$3")
mocks=$(realpath "$4")
view=$(realpath "$5")
close_window=$(realpath "$6")
# Debian's own Python, whose modules python3-dbusmock and python3-dbus install.
python=/usr/bin/python3
big_mib=10

source "$(dirname "$0")/qt_session.sh"
"$python" -c 'import dbusmock, dbus, gi' 2>/dev/null ||
  fail "python3-dbusmock is missing (scripts/install-deps.sh installs it)"

mock_pids=()
stop_mocks() {
  local pid
  for pid in "${mock_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${mock_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  mock_pids=()
}
session_ending() { stop_mocks; }

on_bus() { # NAME
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:"$1" 2>/dev/null | grep -q 'boolean true'
}

# Starts the three stand-ins, their logs in $logs.
start_mocks() { # CASE
  logs=$work/$1
  mkdir -p "$logs"
  : >"$logs/launcher.log"
  "$python" "$mocks" launcher-listener "$logs/launcher.log" 2>"$logs/launcher.err" &
  mock_pids+=($!)
  "$python" -m dbusmock --template notification_daemon -l "$logs/notify.log" >/dev/null 2>"$logs/notify.err" &
  mock_pids+=($!)
  "$python" -m dbusmock --session -l "$logs/jobs.log" org.kde.JobViewServer /JobViewServer org.kde.JobViewServer \
    >/dev/null 2>"$logs/jobs.err" &
  mock_pids+=($!)
  wait_until 60 grep -qx listening "$logs/launcher.log" || fail "the progress listener did not start"
  wait_until 60 on_bus org.freedesktop.Notifications || fail "the notification daemon did not start"
  wait_until 60 on_bus org.kde.JobViewServer || fail "the job view server did not start"
  "$python" "$mocks" job-view-server || fail "could not give the job view server its requestView"
}

# Starts the view of what the stand-ins of the case hear, and prints its window.
start_view() {
  "$view" "$logs" "$logs/drawn" >/dev/null 2>"$logs/view.err" &
  mock_pids+=($!)
  timeout 60 xdotool search --sync --onlyvisible --name '^desktop view$' | head -n 1 ||
    fail "the view of the desktop did not show: $(cat "$logs/view.err")"
}
# Whether the view's last drawing says what PATTERN (an extended regular expression) says.
view_drew() { tail -n 1 "$logs/drawn" 2>/dev/null | grep -Eq "$1"; }
shot_when_drawn() { # PATTERN SHOT
  wait_until 60 view_drew "$1" || fail "the view never drew '$1': $(tail -n 1 "$logs/drawn")"
  shot "$2"
}

# Once the program has ended: everything it sent has reached the stand-ins' logs when a
# message sent after it has (each handles its messages in the order the bus gives them).
mocks_caught_up() {
  "$python" "$mocks" mark urn:pellam-test:mark
  wait_until 60 grep -q '^urn:pellam-test:mark ' "$logs/launcher.log" || fail "the listener missed the mark"
  dbus-send --session --print-reply --dest=org.freedesktop.Notifications /org/freedesktop/Notifications \
    org.freedesktop.Notifications.GetServerInformation >/dev/null || fail "the notification daemon did not answer"
  dbus-send --session --print-reply --dest=org.kde.JobViewServer /JobViewServer \
    org.freedesktop.DBus.Introspectable.Introspect >/dev/null || fail "the job view server did not answer"
}

# The progress signals of the program, as "PROGRESS VISIBLE" lines.
progress_lines() { sed -n 's|^application://pellam\.desktop progress=\([^ ]*\) visible=\([01]\)$|\1 \2|p' "$logs/launcher.log"; }
calls_of() { grep -c "^[0-9.]* $1\b" "$logs/$2" || true; } # METHOD LOG

mkdir "$work/a" "$work/b c"
printf 'one' >"$work/one"
"$make_resource" "$work/a/one.fx" ONE.TXT "$work/one"
"$make_resource" "$work/a/big.fx" BIG.BIN --zeros "$big_mib"
printf 'short' >"$work/b c/short.fx"
big=$work/a/BIG.BIN
big_size=$((big_mib << 20))
hold=$work/hold
leap=$work/leap
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
run() { # ARGUMENTS... (from $work)
  (cd "$work" && SLOW_WRITES_FILE=BIG.BIN SLOW_WRITES_MICROSECONDS=1000 SLOW_WRITES_HOLD=$hold \
    SLOW_WRITES_LEAP=$leap LD_PRELOAD=$slow_writes exec "$program" --extract-here "$@") >"$work/program.log" 2>&1 &
  app_pid=$!
}
visible_window() { # NAME
  local found
  found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [[ -n $found ]] && echo "$found"
}
wait_for_window() { # SECONDS NAME
  local found
  for _ in $(seq $(($1 * 10))); do
    found=$(visible_window "$2") && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
ended_with() { # STATUS HOW
  wait_until 60 eval '! kill -0 "$app_pid" 2>/dev/null' || fail "the program did not end after $2"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  ((status == $1)) || fail "$2: the program ended with status $status, not $1: $(cat "$work/program.log")"
}
fresh_outputs() { rm -f "$big" "$work/a/ONE.TXT"; }

# The progress as the listener heard it: in 0..1, never falling, shown before it is taken
# away, and taken away last, at FINAL.
progress_rose_and_went() { # FINAL
  local lines
  lines=$(progress_lines)
  [[ -n $lines ]] || fail "no progress on the application's icon during a long run"
  awk -v final="$1" '
    { if ($1 < 0 || $1 > 1) bad = bad " " $1 " is outside 0..1;"
      if (NR > 1 && $1 < last) bad = bad " " $1 " came after " last ";"
      if ($2 == 1) { shown++; if (ended) bad = bad " shown again after it was taken away;" }
      else ended = 1
      last = $1; visible = $2 }
    END { if (shown < 2) bad = bad " shown " shown + 0 " times, not rising;"
          if (visible != 0) bad = bad " left visible at the end;"
          if (final != "" && last != final) bad = bad " taken away at " last ", not " final ";"
          if (bad != "") { print bad; exit 1 } }' <<<"$lines" >"$work/progress.check" ||
    fail "the progress on the icon:$(cat "$work/progress.check") (heard: $(tr '\n' ',' <<<"$lines"))"
}

# A short run shows nothing anywhere: no progress, no job, no notification.
start_mocks short
run a/one.fx
ended_with 0 "a short run"
mocks_caught_up
same_bytes "$work/a/ONE.TXT" "$work/one" || fail "the short run did not convert one.fx"
[[ -z $(progress_lines) ]] || fail "a short run showed progress: $(progress_lines | tr '\n' ,)"
(($(calls_of requestView jobs.log) == 0)) || fail "a short run asked for a job view"
(($(calls_of Notify notify.log) == 0)) || fail "a short run sent a notification: $(cat "$logs/notify.log")"
stop_mocks

# A long run: its progress rises on the icon, one job view follows it and is ended, and a
# run that lasted past the notification's threshold while the user looked elsewhere (no
# window manager, so no window is active) ends with one notification, before its error box.
start_mocks long
start_view >/dev/null
fresh_outputs
touch "$hold"
run "b c/short.fx" a/big.fx a/one.fx
wait_until 60 eval '[[ $(progress_lines | grep -c " 1$") -ge 2 ]]' || fail "no rising progress on the icon during a long run"
wait_until 60 eval '(($(calls_of setPercent jobs.log) >= 1))' || fail "the job view heard nothing of the run"
shot_when_drawn 'visible=1 views=1 job=BIG\.BIN .* percent=[1-9]' desktop-places-progress
(($(size_of "$big") < big_size)) || fail "the progress came only after the long file was written"
# The notification is for a run of more than ten seconds: the held run's clock leaps by
# them (the hook takes the file away once its clock has leapt).
printf '11\n' >"$leap.new" && mv "$leap.new" "$leap"
wait_until 60 eval '[[ ! -e $leap ]]' || fail "the program's clock did not take its leap"
rm "$hold"
box=$(wait_for_window 60 '^pellam$') || fail "no error box for short.fx"
shot_when_drawn 'notice=変換が終わりました / ' desktop-places-notification
xdotool windowfocus --sync "$box" key Return
ended_with 1 "a long run with a failure, its box closed"
mocks_caught_up
(($(size_of "$big") == big_size)) || fail "the long run left BIG.BIN at $(size_of "$big") of $big_size bytes"
progress_rose_and_went 1.000000
(($(calls_of requestView jobs.log) == 1)) || fail "not one job view for the run: $(grep requestView "$logs/jobs.log")"
(($(calls_of terminate jobs.log) == 1)) || fail "the job view was not ended once"
grep -q '^[0-9.]* setPercent 100$' "$logs/jobs.log" || fail "the job view never came to 100 per cent"
grep '^[0-9.]* setPercent' "$logs/jobs.log" | awk '$3 < last { exit 1 } { last = $3 }' ||
  fail "the job view's share fell: $(grep setPercent "$logs/jobs.log" | tr '\n' ,)"
grep -q '^[0-9.]* setInfoMessage "BIG.BIN ' "$logs/jobs.log" || fail "the job view was not told the file being written"
(($(calls_of Notify notify.log) == 1)) || fail "not one notification: $(cat "$logs/notify.log")"
grep -F 'Notify "pellam" 0 "pellam" "変換が終わりました" "2 個を書き出し、1 個は変換できませんでした"' "$logs/notify.log" >/dev/null ||
  fail "the notification does not tell 2 written and 1 not: $(grep Notify "$logs/notify.log")"
cp "$logs/notify.log" "$logs/launcher.log" "$logs/jobs.log" "${PELLAM_SCREENSHOT_DIR:-$work}/" 2>/dev/null || true
stop_mocks

# The job view's cancel stops the run once the running file is whole: the next is never
# begun, and nothing is left on the desktop.
start_mocks cancel
fresh_outputs
touch "$hold"
run a/big.fx a/one.fx
wait_until 60 eval '(($(calls_of setPercent jobs.log) >= 1))' || fail "no job view for the run to cancel"
"$python" "$mocks" cancel /JobViewServer/JobView_1 || fail "could not send the cancel"
wait_until 60 eval '(($(calls_of terminate jobs.log) == 1))' || fail "the cancel did not end the job view"
(($(size_of "$big") < big_size)) || fail "the long file ended before the cancel was heard"
rm "$hold"
ended_with 1 "the run was cancelled"
mocks_caught_up
(($(size_of "$big") == big_size)) || fail "the cancelled run left BIG.BIN at $(size_of "$big") of $big_size bytes"
[[ ! -e $work/a/ONE.TXT ]] || fail "the file after the cancel was begun"
# The long file whole, the next never begun: half the run.
progress_rose_and_went 0.500000
(($(calls_of requestView jobs.log) == 1)) || fail "not one job view for the cancelled run"
stop_mocks

# The window, a long list of two while it is looked at: the progress and the job as for
# "extract here", and no notification however long the list.
start_mocks window-watched
fresh_outputs
(cd "$work/a" && SLOW_WRITES_FILE=BIG.BIN SLOW_WRITES_MICROSECONDS=1000 SLOW_WRITES_HOLD=$hold \
  SLOW_WRITES_LEAP=$leap LD_PRELOAD=$slow_writes exec "$program") >"$work/program.log" 2>&1 &
app_pid=$!
form=$(find_form 30)
focus_at "$form" 100 14
type_name '"big.fx" "one.fx"'
long_list_of_the_window() { # CASE
  touch "$hold"
  xdotool key alt+c
  wait_until 60 eval '[[ $(progress_lines | grep -c " 1$") -ge 2 ]]' || fail "$1: no rising progress on the icon"
  wait_until 60 eval '(($(calls_of setPercent jobs.log) >= 1))' || fail "$1: the job view heard nothing of the list"
}
list_ends() { # CASE
  printf '11\n' >"$leap.new" && mv "$leap.new" "$leap"
  wait_until 60 eval '[[ ! -e $leap ]]' || fail "$1: the program's clock did not take its leap"
  rm "$hold"
  wait_until 60 eval '(($(calls_of terminate jobs.log) == 1))' || fail "$1: the job view was not ended"
  wait_until 60 eval '[[ $(progress_lines | tail -n 1) == *" 0" ]]' || fail "$1: the progress was not taken away"
  mocks_caught_up
  (($(size_of "$big") == big_size)) && same_bytes "$work/a/ONE.TXT" "$work/one" || fail "$1: the list was not converted"
  progress_rose_and_went 1.000000
  (($(calls_of requestView jobs.log) == 1)) || fail "$1: not one job view for the list"
}
long_list_of_the_window "the window looked at"
list_ends "the window looked at"
[[ $(xdotool getwindowfocus) == "$form" ]] || fail "the window lost the focus during the list"
(($(calls_of Notify notify.log) == 0)) || fail "a notification while the window was looked at: $(cat "$logs/notify.log")"
stop_mocks

# The same list, the focus given to another window once it runs: one notification.
start_mocks window-elsewhere
other=$(start_view)
fresh_outputs
long_list_of_the_window "another window in front"
focus_at "$other" 200 60
list_ends "another window in front"
(($(calls_of Notify notify.log) == 1)) || fail "not one notification after a list looked away from: $(cat "$logs/notify.log")"
grep -F 'Notify "pellam" 0 "pellam" "変換が終わりました" "2 個のファイルを書き出しました"' "$logs/notify.log" >/dev/null ||
  fail "the notification does not tell the 2 files written: $(grep Notify "$logs/notify.log")"
shot_when_drawn 'notice=変換が終わりました / 2 個' desktop-places-window-notification
close_and_expect_end "$close_window" "$form"
stop_mocks

# With no service on the bus, and with no bus at all, a long run goes as before.
for bus in "no service" "no bus"; do
  fresh_outputs
  touch "$hold"
  if [[ $bus == "no bus" ]]; then
    (cd "$work" && env -u DBUS_SESSION_BUS_ADDRESS SLOW_WRITES_FILE=BIG.BIN SLOW_WRITES_MICROSECONDS=1000 \
      SLOW_WRITES_HOLD="$hold" LD_PRELOAD="$slow_writes" "$program" --extract-here a/big.fx a/one.fx) \
      >"$work/program.log" 2>&1 &
    app_pid=$!
  else
    run a/big.fx a/one.fx
  fi
  wait_for_window 60 '^ここに展開$' >/dev/null || fail "$bus: no progress window during a long run"
  rm "$hold"
  ended_with 0 "a long run with $bus"
  (($(size_of "$big") == big_size)) && same_bytes "$work/a/ONE.TXT" "$work/one" ||
    fail "$bus: the long run did not convert both files"
done
echo "desktop places test passed on $DISPLAY"
