#!/usr/bin/env bash
# Runs the tests of a build folder through CTest, one short line per test and the output
# of each failing test in full: scripts/run-ctest.sh BUILD [CTEST ARGUMENTS...]
# CTest pads every line with dots to the longest test name; this drops the padding and the
# "Start" lines and the parameter that a table case's name already shows, and the line
# "Internal ctest changing into directory: BUILD" that --test-dir makes it print before its
# own "Test project BUILD", and leaves every other line as it is. At the end it names what was skipped and why: a GoogleTest case's
# GTEST_SKIP() text, and a script's lines that begin with "SKIPPED: ".
# With PELLAM_QUIET_PASSES=1 the lines of tests that passed are left out too: for a run that
# repeats each test many times, whose failures and summary are what count.
set -euo pipefail

build=${1:?usage: run-ctest.sh BUILD [CTEST ARGUMENTS...]}
shift
status=0
edits='/^Internal ctest changing into directory: /d; /^ +Start +[0-9]+: /d; s/  # GetParam\(\) = .*( \.{3,})/\1/; s/ \.{3,} */  /'
[[ ${PELLAM_QUIET_PASSES:-} == 1 ]] && edits="/ Passed +[0-9.]+ sec\$/d; $edits"
ctest --test-dir "$build" --output-on-failure "$@" | sed -u -E "$edits" || status=$?

log=$build/Testing/Temporary/LastTest.log
if [[ -f $log ]]; then
  awk '/^[0-9]+\/[0-9]+ Test: / { test = $3 }
       /: Skipped$/ { getline reason; print "skipped: " test ": " reason }
       /^SKIPPED: / { print "skipped: " test ": " substr($0, 10) }' "$log"
fi
exit "$status"
