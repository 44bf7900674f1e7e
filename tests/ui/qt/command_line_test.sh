#!/usr/bin/env bash
# The real program's command line without a display: help (in Japanese) and version print
# and end with status 0, a bad option ends with status 2 and the usage error as
# pellam-convert says its own, and the window, with a file to open or without, ends with
# one line that says it needs a display, and status 1. Every option that --help lists is
# in both man pages.
# Usage: command_line_test.sh PROGRAM MAN-PAGE...
set -uo pipefail

program=$1
man_pages=("${@:2}")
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

# Each option as --help spells it ("-h, --help" and "--extract-here FILE..." give -h,
# --help and --extract-here), written as roff writes a dash.
mapfile -t options < <(grep -oE -- '^  (-[a-z], )?--[a-z-]+' <<<"$out" | grep -oE -- '--?[a-z-]+')
((${#options[@]} >= 4)) || fail "--help lists too few options: ${options[*]}"
for page in "${man_pages[@]}"; do
  for option in "${options[@]}"; do
    grep -qF -- "${option//-/\\-}" "$page" || fail "$(basename "$page") does not tell of $option"
  done
done

run --version
((status == 0)) || fail "--version ended with $status: $err"
[[ $out =~ ^pellam\ [0-9]+\.[0-9]+ ]] || fail "--version printed: $out"

# A bad option is named as it was given, dashes and all, with the usage and where to read
# on, as pellam-convert says it, and the program ends with pellam-convert's status 2.
usage_error() { # OPTION
  printf '%s\n' "pellam: 不明なオプションです: $1" '使い方: pellam [オプション] [FILE...]' \
    '詳しくは「pellam --help」を見てください'
}
for bad in --bogus -x --help-all; do
  run "$bad" game.fx
  ((status == 2)) || fail "$bad ended with $status"
  [[ -z $out ]] || fail "$bad wrote to standard output: $out"
  [[ $err == "$(usage_error "$bad")" ]] || fail "$bad: unclear error: $err"
done

# --extract-here and --repack-here with no file are usage errors as the others are, and so
# is a "--" alone after them; what a usage error quotes is escaped, as every other text
# escapes a name that would drive the terminal.
for arguments in '--extract-here 展開する' '--extract-here -- 展開する' '--repack-here 作り直す' \
  '--repack-here -- 作り直す'; do
  option=${arguments%% *}
  verb=${arguments##* }
  run ${arguments% *}
  ((status == 2)) || fail "${arguments% *} ended with $status"
  [[ -z $out ]] || fail "${arguments% *} wrote to standard output: $out"
  [[ $err == "$(printf '%s\n' "pellam: $option には${verb}ファイルを指定してください" \
    '使い方: pellam [オプション] [FILE...]' '詳しくは「pellam --help」を見てください')" ]] ||
    fail "${arguments% *}: unclear error: $err"
done
run $'--\e]0;X\a.fx'
((status == 2)) || fail "an option holding control bytes ended with $status"
[[ $err == "$(usage_error '--\x1b]0;X\x07.fx')" ]] || fail "an option holding control bytes: $(printf %q "$err")"

# A long name cut short, as pellam-convert takes it.
run --vers
((status == 0)) && [[ $out =~ ^pellam\ [0-9]+\.[0-9]+ ]] || fail "--vers ended with $status: $out$err"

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
