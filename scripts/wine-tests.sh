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

# Whether every test of the last run that failed printed nothing at all.
all_failures_silent() {
  awk '/^Output:$/ { getline; held = ""; reading = 1; next }
       reading && /^<end of output>$/ { reading = 0; next }
       reading && /^Making the Wine prefix / { next }  # the set-up speaking, not the test
       reading { held = held $0; next }
       /^Test Failed\./ { failed++; if (held != "") spoke++ }
       END { exit !(failed > 0 && spoke == 0) }' "$build/Testing/Temporary/LastTest.log"
}

# Under a heavy load Wine now and then ends a program at its very start with no output at
# all (seen with test programs that pass on every other run). When each test that failed
# did so without a word, those tests run once more and decide the outcome; a test that
# printed anything when it failed fails the run as it is.
if "$scripts/run-ctest.sh" "$build" "$@"; then
  exit 0
fi
all_failures_silent || exit 1
echo "The tests above failed without any output, as when Wine cannot start a program: once more."
"$scripts/run-ctest.sh" "$build" --rerun-failed --output-on-failure
