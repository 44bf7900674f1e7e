#!/usr/bin/env bash
# The Windows programs as the installer ships them carry the project's version in their
# version resource (the details tab of the file's properties), read back under Wine.
# Usage: version_resource_test.sh BUILD-DIR VERSION SHELL-PROBE WITH-CONVERTER(ON|OFF)
set -euo pipefail

build=$(realpath "$1")
version=$2
probe=$3
with_converter=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
scripts=$(dirname "$(realpath "$0")")/../../../scripts

programs=(pellam)
[[ $with_converter == ON ]] && programs+=(pellam-convert pellam-extract-here pellam-repack-here)
# The four numbers of the fixed part: the version's own, padded with zeros.
IFS=. read -r -a parts <<<"$version"
while ((${#parts[@]} < 4)); do parts+=(0); done
numbers=$(IFS=.; echo "${parts[*]}")

out=$(mktemp)
trap 'rm -f "$out"' EXIT
for program in "${programs[@]}"; do
  file=$build/packaging/windows/files/$program.exe
  [[ -f $file ]] || fail "no $file"
  "$scripts/wine-run.sh" "$build" "$probe" version "$file" </dev/null >"$out" 2>/dev/null ||
    fail "$program.exe has no version resource"
  for line in "FILEVERSION=$numbers" "PRODUCTVERSION=$numbers" "FileVersion=$version" "ProductVersion=$version" \
    "OriginalFilename=$program.exe" "ProductName=pellam"; do
    tr -d '\r' <"$out" | grep -qxF "$line" || fail "$program.exe: no $line in: $(cat "$out")"
  done
  tr -d '\r' <"$out" | grep -q '^FileDescription=.' || fail "$program.exe has no description"
done
echo "version resource test passed: ${programs[*]} at $version"
