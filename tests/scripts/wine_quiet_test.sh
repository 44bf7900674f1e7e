#!/usr/bin/env bash
# scripts/wine-quiet.sh against a stand-in for wine: Wine's line on a drive's label is left
# out of standard error and nothing else is (the lines around it, their order, a last line
# without its line break, standard output, the exit status); on a terminal, a console
# program keeps the terminal as its standard error and a window program does not.
# Usage: wine_quiet_test.sh SOURCE-FOLDER
set -uo pipefail

quiet=$1/scripts/wine-quiet.sh
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The stand-in: says on standard output whether its standard error is a terminal, then
# prints on standard error what the file $WINE_SAYS holds, and ends with status 3.
mkdir "$scratch/bin"
cat >"$scratch/bin/wine" <<'EOF'
#!/usr/bin/env bash
if [[ -t 2 ]]; then echo "stderr: terminal"; else echo "stderr: no terminal"; fi
cat "$WINE_SAYS" >&2
exit 3
EOF
chmod +x "$scratch/bin/wine"

# A PE file of subsystem $2 (2 a window program, 3 a console one), its header at offset 64.
pe_file() {
  {
    printf 'MZ'
    head -c 58 /dev/zero
    printf '\x40\x00\x00\x00'
    head -c 92 /dev/zero
    printf "\\x0$2\\x00"
    head -c 64 /dev/zero
  } >"$1"
}
pe_file "$scratch/window.exe" 2
pe_file "$scratch/console.exe" 3

label_line='wine: Read access denied for device L"\\??\\Z:\\", FS volume label and serial are not available.'

# Standard error into a file: the case name, what the stand-in prints, what must come out.
check_filter() {
  local name=$1 status=0
  printf '%s' "$2" >"$scratch/says"
  printf '%s' "$3" >"$scratch/expected"
  (cd "$scratch" && PATH="$scratch/bin:$PATH" WINE_SAYS=$scratch/says \
    exec "$quiet" console.exe >"$scratch/out" 2>"$scratch/err") || status=$?
  cmp -s "$scratch/err" "$scratch/expected" ||
    fail "$name: standard error differs from what it should be:"$'\n'"$(diff "$scratch/expected" "$scratch/err" | head -n 20)"
  [[ $(cat "$scratch/out") == 'stderr: no terminal' ]] || fail "$name: standard output was $(cat "$scratch/out")"
  ((status == 3)) || fail "$name: the exit status was $status, not wine's 3"
}

check_filter "the label line alone" "$label_line"$'\n' ''
check_filter "the label line among others, each time" \
  $'first\n'"$label_line"$'\n'$'second\n'"$label_line"$'\n'$'third\n' $'first\nsecond\nthird\n'
check_filter "the program's own lines, kept" \
  $'I/O エラー (5)\nFS volume label and serial are not available.\n' \
  $'I/O エラー (5)\nFS volume label and serial are not available.\n'
check_filter "the label line quoted in a line of the program's" \
  "x.fx: $label_line"$'\n' "x.fx: $label_line"$'\n'
check_filter "a last line without its line break" $'one\ntwo' $'one\ntwo'
many=$(seq -f 'line %g' 20000)$'\n'
check_filter "many lines, each there when it ends" "$many$label_line"$'\nlast\n' "$many"$'last\n'

# On a terminal (script gives the commands one): what the stand-in found its standard error to be.
on_terminal() {
  : >"$scratch/says"
  (cd "$scratch" && PATH="$scratch/bin:$PATH" WINE_SAYS=$scratch/says \
    script -qec "$(printf "%q %q" "$quiet" "$1")" /dev/null </dev/null) | tr -d '\r'
}
[[ $(on_terminal console.exe) == 'stderr: terminal' ]] ||
  fail "a console program on a terminal: $(on_terminal console.exe)"
[[ $(on_terminal window.exe) == 'stderr: no terminal' ]] ||
  fail "a window program on a terminal: $(on_terminal window.exe)"
[[ $(on_terminal msiexec) == 'stderr: terminal' ]] ||
  fail "a program of Wine's own on a terminal: $(on_terminal msiexec)"

((failed == 0)) || exit 1
echo "wine-quiet test passed"
