#!/usr/bin/env bash
# The real program's command line without a display: help and version print and end with
# status 0, a bad option ends with one line on standard error and status 1, and a file to
# open needs the display like the window does.
# Usage: command_line_test.sh PROGRAM
set -uo pipefail

program=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

run() {
  out=$("$program" "$@" 2>"$err_file")
  status=$?
  err=$(cat "$err_file")
}
err_file=$(mktemp)
trap 'rm -f "$err_file"' EXIT

run --help
((status == 0)) || fail "--help ended with $status: $err"
grep -q '^Usage: pellam \[options\] \[FILE...\]$' <<<"$out" || fail "--help printed: $out"
grep -q -- '--version' <<<"$out" || fail "--help does not list --version: $out"
[[ -z $err ]] || fail "--help wrote to standard error: $err"

run --version
((status == 0)) || fail "--version ended with $status: $err"
[[ $out =~ ^pellam\ [0-9]+\.[0-9]+ ]] || fail "--version printed: $out"

for bad in --convert -x --help-all; do
  run "$bad" game.fx
  ((status == 1)) || fail "$bad ended with $status"
  [[ -z $out ]] || fail "$bad wrote to standard output: $out"
  [[ $(wc -l <<<"$err") == 1 ]] || fail "$bad: expected one line on standard error, got: $err"
  name=${bad#-}
  name=${name#-}
  grep -q "Unknown option '$name'" <<<"$err" || fail "$bad: unclear error: $err"
done

# Opening a file is the window's work, so without a display the program cannot start.
run game.fx
((status != 0)) || fail "started without a display"
echo "command line test passed"
