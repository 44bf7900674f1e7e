#!/usr/bin/env bash
# The real program's command line without a display: help (in Japanese) and version print
# and end with status 0, a bad option ends with one line on standard error naming it and
# status 1, and the window, with a file to open or without, ends with one line that says
# it needs a display, and status 1.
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
grep -q '^使い方: pellam \[オプション\] \[FILE...\]$' <<<"$out" || fail "--help printed: $out"
grep -q -- '--version' <<<"$out" || fail "--help does not list --version: $out"
grep -q 'pellam-convert' <<<"$out" || fail "--help does not name the console converter: $out"
[[ -z $err ]] || fail "--help wrote to standard error: $err"

run --version
((status == 0)) || fail "--version ended with $status: $err"
[[ $out =~ ^pellam\ [0-9]+\.[0-9]+ ]] || fail "--version printed: $out"

# A bad option is named as it was given, dashes and all, in one line.
for bad in --bogus -x --help-all; do
  run "$bad" game.fx
  ((status == 1)) || fail "$bad ended with $status"
  [[ -z $out ]] || fail "$bad wrote to standard output: $out"
  [[ $(wc -l <<<"$err") == 1 ]] || fail "$bad: expected one line on standard error, got: $err"
  [[ $err == "pellam: 「$bad」というオプションはありません (使い方は pellam --help)" ]] || fail "$bad: unclear error: $err"
done

# Opening a file is the window's work: without a display, or with one that does not
# answer, the program says in one line that the window needs one and what converts
# without it, and ends with status 1 (Qt's own message and abort do not reach the user).
no_display='pellam: ウィンドウを開くにはディスプレイが必要です。ディスプレイなしで変換するには pellam-convert を使ってください'
for display in '' ':4242'; do
  if [[ -n $display ]]; then
    export DISPLAY=$display
  else
    unset DISPLAY
  fi
  for arguments in game.fx ''; do
    run $arguments
    ((status == 1)) || fail "started without a display (DISPLAY '$display'): status $status: $err"
    [[ $err == "$no_display" ]] || fail "without a display (DISPLAY '$display'), the program said: $err"
    [[ -z $out ]] || fail "without a display, wrote to standard output: $out"
  done
done
echo "command line test passed"
