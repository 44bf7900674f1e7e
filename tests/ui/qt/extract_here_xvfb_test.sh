#!/usr/bin/env bash
# "Extract here" without the form (pellam --extract-here FILE...) under a window manager
# (openbox) on a private Xvfb display. A run of small files says nothing and ends with
# status 0; a run that lasts shows its progress in a small window captioned ここに展開 while
# it writes, and ends with one error box for the file that failed, then status 1; so does a
# run of five files of one folder that all fail; closing
# that window stops the run after the file that runs, and the next is never begun. The
# long file is stretched by a hook that slows each write of its output
# (SLOW-WRITES-LIBRARY, preloaded), and held by it while the test looks at the running
# file, so that it cannot end before then on any machine.
# Usage: extract_here_xvfb_test.sh PROGRAM SLOW-WRITES-LIBRARY MAKE-RESOURCE
# With PELLAM_SCREENSHOT_DIR set, screenshots of the progress window and the boxes go there.
set -euo pipefail

program=$(realpath "$1")
slow_writes=$(realpath "$2")
make_resource=$(realpath "$3")
# 10 MiB in blocks of 2048 bytes, each write 50 ms late while held (over four minutes for
# the file), at least a millisecond late once let go: over five seconds.
big_mib=10

source "$(dirname "$0")/qt_session.sh"
hold=$work/hold
start_window_manager

mkdir "$work/a" "$work/b c"
printf 'one' >"$work/one"
"$make_resource" "$work/a/one.fx" ONE.TXT "$work/one"
"$make_resource" "$work/b c/two.fx" TWO.TXT "$work/one"
"$make_resource" "$work/a/big.fx" BIG.BIN --zeros "$big_mib"
printf 'short' >"$work/b c/short.fx"
big=$work/a/BIG.BIN
big_size=$((big_mib << 20))
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
run() { # ARGUMENTS... (from $work)
  (cd "$work" && SLOW_WRITES_FILE=BIG.BIN SLOW_WRITES_MICROSECONDS=1000 SLOW_WRITES_HOLD=$hold \
    LD_PRELOAD=$slow_writes exec "$program" --extract-here "$@") >"$work/program.log" 2>&1 &
  app_pid=$!
}
# The first visible window named NAME (a regular expression). A window that closes while
# xdotool walks the tree makes it fail with BadWindow: the next round looks again.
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

# Small files convert into their own folders, and nothing is shown: with a box the program
# would wait for it.
run a/one.fx "$work/b c/two.fx"
ended_with 0 "a run of small files"
same_bytes "$work/a/ONE.TXT" "$work/one" && same_bytes "$work/b c/TWO.TXT" "$work/one" ||
  fail "the small files were not converted into their folders"

# A long run shows its progress window while it writes, then one box for the failure.
touch "$hold"
run a/big.fx "b c/short.fx"
progress=$(wait_for_window 60 '^ここに展開$') ||
  fail "no progress window during a long run"
(($(size_of "$big") < big_size)) || fail "the progress window came only after the long file was written"
shot extract-here-progress
rm "$hold"
box=$(wait_for_window 60 '^pellam$') || fail "no error box for short.fx"
(($(size_of "$big") == big_size)) || fail "the box came before BIG.BIN was whole"
! visible_window '^ここに展開$' >/dev/null || fail "the progress window stayed with the box"
sleep 0.3
shot extract-here-box
xdotool windowactivate --sync "$box" key Return
ended_with 1 "a run with a failure, its box closed"

# Five files of one long folder, named by their full paths, all too short: one box (see its
# screenshot: the folder named once, each file by its own name, no name broken).
long_folder="$work/とても長いフォルダーの名前がここにあります/もう一段深いフォルダー"
mkdir -p "$long_folder"
for n in 1 2 3 4 5; do printf 'short' >"$long_folder/resource-file-with-a-long-name-number-$n.fx"; done
run "$long_folder"/resource-file-*.fx
box=$(wait_for_window 60 '^pellam$') || fail "no error box for five short files"
sleep 0.3
shot extract-here-folder-box
xdotool windowactivate --sync "$box" key Return
ended_with 1 "a run of five failures, its box closed"

# Closed during the long file, the run stops once it is whole; the next file is not begun.
rm "$big" "$work/a/ONE.TXT"
touch "$hold"
run a/big.fx a/one.fx
progress=$(wait_for_window 60 '^ここに展開$') ||
  fail "no progress window during the long run"
xdotool windowactivate --sync "$progress" key alt+F4
# A moment for a wrong end to come before the checks: a late one can only let a fault pass
# here, and the end checks below still catch a run that ended before the file was whole.
sleep 0.5
(($(size_of "$big") < big_size)) || fail "the long file ended before the close could be seen"
kill -0 "$app_pid" 2>/dev/null || fail "the run ended in the middle of the long file"
rm "$hold"
ended_with 1 "the progress window was closed"
(($(size_of "$big") == big_size)) || fail "the run ended with BIG.BIN at $(size_of "$big") of $big_size bytes"
[[ ! -e $work/a/ONE.TXT ]] || fail "the file after the close was begun"
echo "extract here test passed on $DISPLAY"
