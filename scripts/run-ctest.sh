#!/usr/bin/env bash
# Runs the tests of a build folder through CTest, one short line per test and the output
# of each failing test in full: scripts/run-ctest.sh BUILD [CTEST ARGUMENTS...]
# CTest pads every line with dots to the longest test name; this drops the padding and the
# "Start" lines and the parameter that a table case's name already shows, and leaves every
# other line as it is.
set -euo pipefail

build=${1:?usage: run-ctest.sh BUILD [CTEST ARGUMENTS...]}
shift
ctest --test-dir "$build" --output-on-failure "$@" |
  sed -u -E '/^ +Start +[0-9]+: /d; s/  # GetParam\(\) = .*( \.{3,})/\1/; s/ \.{3,} */  /'
