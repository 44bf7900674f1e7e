#!/usr/bin/env bash
# "Repack here" without the form (pellam --repack-here FILE...) under a window manager
# (openbox) on a private Xvfb display, on files of two folders, each beside the edited
# output that its header names. A run of small files says nothing, makes each file again
# from its edited output with the original kept as FILE.fx~, and ends with status 0; a run
# that lasts shows its progress in a small window captioned ここで再梱包 while it writes,
# and ends with one error box for the file whose edited output is missing, which is left
# as it was, then status 1; closing that window stops the run once the file that runs is
# whole, and the next is never begun. The long file's new resource file is stretched by a
# hook that slows each write of it (SLOW-WRITES-LIBRARY, preloaded), and held by it while
# the test looks at the running file, so that it cannot end before then on any machine.
# Usage: repack_here_xvfb_test.sh PROGRAM SLOW-WRITES-LIBRARY MAKE-RESOURCE
# With PELLAM_SCREENSHOT_DIR set, screenshots of the progress window and the box go there.
set -euo pipefail

program=$(realpath "$1")
slow_writes=$(realpath "$2")
make_resource=$(realpath "$3")
big_mib=10

source "$(dirname "$0")/qt_session.sh"
hold=$work/hold
start_window_manager

mkdir "$work/a" "$work/b c" "$work/originals"
printf 'one' >"$work/one"
"$make_resource" "$work/a/one.fx" ONE.TXT "$work/one"
"$make_resource" "$work/b c/two.fx" TWO.TXT "$work/one"
"$make_resource" "$work/b c/three.fx" THREE.TXT "$work/one"
"$make_resource" "$work/a/big.fx" BIG.BIN --zeros 1
printf 'one, edited' >"$work/a/ONE.TXT"
printf 'two, edited at more length' >"$work/b c/TWO.TXT"
big_size=$((big_mib << 20))
head -c "$big_size" /dev/zero | tr '\0' 'e' >"$work/a/BIG.BIN"
for file in a/one.fx "b c/two.fx" "b c/three.fx" a/big.fx; do cp "$work/$file" "$work/originals/${file//\//_}"; done
original() { echo "$work/originals/${1//\//_}"; }
# The new resource file of big.fx, written under its temporary name.
temporary='tmp$$$big.fx'
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
run() { # ARGUMENTS... (from $work)
  (cd "$work" && SLOW_WRITES_FILE=$temporary SLOW_WRITES_MICROSECONDS=1000 SLOW_WRITES_HOLD=$hold \
    LD_PRELOAD=$slow_writes exec "$program" --repack-here "$@") >"$work/program.log" 2>&1 &
  app_pid=$!
}
# FILE (from $work) made again from EDITED, its original kept as FILE~.
expect_repacked() { # FILE EDITED
  cmp -s "$work/$1" <(head -c 128 "$(original "$1")"; cat "$work/$2") || fail "$1 was not made again from $2"
  cmp -s "$work/$1~" "$(original "$1")" || fail "$1~ does not hold the original $1"
}
expect_untouched() { # FILE
  cmp -s "$work/$1" "$(original "$1")" && [[ ! -e $work/$1~ ]] || fail "$1 was changed"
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

# Small files of two folders are made again, and nothing is shown: with a box the program
# would wait for it.
run a/one.fx "$work/b c/two.fx"
ended_with 0 "a run of small files"
expect_repacked a/one.fx a/ONE.TXT
expect_repacked "b c/two.fx" "b c/TWO.TXT"

# A long run shows its progress window while it writes, then one box for the file of the
# other folder whose edited output is not there.
touch "$hold"
run a/big.fx "b c/three.fx"
progress=$(wait_for_window 60 '^ここで再梱包$') || fail "no progress window during a long repack"
[[ -e "$work/a/$temporary" ]] && cmp -s "$work/a/big.fx" "$(original a/big.fx)" ||
  fail "the progress window came only after big.fx was made again"
# The window is mapped before it has painted: a moment for the picture.
sleep 0.5
shot repack-here-progress
rm "$hold"
box=$(wait_for_window 60 '^pellam$') || fail "no error box for three.fx"
expect_repacked a/big.fx a/BIG.BIN
! visible_window '^ここで再梱包$' >/dev/null || fail "the progress window stayed with the box"
sleep 0.3
shot repack-here-box
xdotool windowactivate --sync "$box" key Return
ended_with 1 "a repack with a failure, its box closed"
expect_untouched "b c/three.fx"

# Closed during the long file, the run stops once its new file has taken its place; the
# next file is not begun.
cp "$(original a/big.fx)" "$work/a/big.fx"
cp "$(original "b c/two.fx")" "$work/b c/two.fx"
rm "$work/a/big.fx~" "$work/b c/two.fx~"
touch "$hold"
run a/big.fx "b c/two.fx"
progress=$(wait_for_window 60 '^ここで再梱包$') || fail "no progress window during the long repack"
xdotool windowactivate --sync "$progress" key alt+F4
# A moment for a wrong end to come before the checks: a late one can only let a fault pass
# here, and the end checks below still catch a run that ended before the file was whole.
sleep 0.5
cmp -s "$work/a/big.fx" "$(original a/big.fx)" || fail "big.fx was replaced before the close could be seen"
kill -0 "$app_pid" 2>/dev/null || fail "the run ended in the middle of the long file"
rm "$hold"
ended_with 1 "the progress window was closed"
expect_repacked a/big.fx a/BIG.BIN
expect_untouched "b c/two.fx"
echo "repack here test passed on $DISPLAY"
