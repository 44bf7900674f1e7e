#!/usr/bin/env bash
# Without a display, run-window.sh says so in one line and fails without starting anything.
# Usage: run_window_test.sh RUN-WINDOW-SCRIPT PROGRAM
set -uo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }
output=$(env -u DISPLAY -u WAYLAND_DISPLAY "$1" "$2" 2>&1)
status=$?
((status != 0)) || fail "exit status 0 without a display"
[[ $(wc -l <<<"$output") == 1 ]] || fail "expected one line, got: $output"
grep -qi 'display' <<<"$output" || fail "the line does not speak of the display: $output"
echo "$output"
