#!/usr/bin/env bash
# A configure run in the source folder stops with a clear message and leaves the
# project's own Makefile as it was. Runs on a copy of the top-level build files.
# Usage: in_source_build_test.sh CMAKE SOURCE-DIRECTORY
set -euo pipefail

cmake=$1
source=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp "$source/CMakeLists.txt" "$source/Makefile" "$copy/"

status=0
output=$("$cmake" -S "$copy" -B "$copy" 2>&1) || status=$?
((status != 0)) || fail "configuring in the source folder succeeded"
grep -q 'does not build in its source folder' <<<"$output" || fail "no clear message: $output"
cmp -s "$source/Makefile" "$copy/Makefile" || fail "the project's Makefile was overwritten"
[[ ! -e $copy/build.ninja && ! -e $copy/CMakeFiles/Makefile2 ]] || fail "build files were generated"
echo "refused: $(grep -m1 'does not build' <<<"$output" | sed 's/^ *//')"
