#!/usr/bin/env bash
# Runs the tests of a Windows build folder under Wine through CTest, with one Wine server
# kept running for the whole run (each program then starts in a fraction of a second
# instead of seconds), and stops that server at the end, whatever the outcome.
#   scripts/wine-tests.sh BUILD [CTEST ARGUMENTS...]
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD [CTEST ARGUMENTS...]}")
shift
scripts=$(dirname "$(realpath "$0")")
"$scripts/wine-prefix.sh" "$build"

source "$scripts/wine-env.sh" "$build" ja_JP.UTF-8
wineserver -p 2>/dev/null || true  # one already running for this prefix will do
wine wineboot </dev/null >/dev/null 2>&1 || true
trap 'wineserver -k 2>/dev/null || true' EXIT
"$scripts/run-ctest.sh" "$build" "$@"
