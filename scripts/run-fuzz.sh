#!/usr/bin/env bash
# Runs the fuzz target of a fuzz build for a bounded time: scripts/run-fuzz.sh BUILD SECONDS.
# The corpus lives in BUILD/fuzz-corpus: the seeds are written anew each time, and what
# the fuzzer found on earlier runs stays. A failing input is left in BUILD/fuzz-crashes.
set -euo pipefail

build=${1:?usage: run-fuzz.sh BUILD SECONDS}
seconds=${2:?usage: run-fuzz.sh BUILD SECONDS}
build=$(cd "$build" && pwd)  # the fuzzer works in a folder of its own, so paths are absolute

corpus=$build/fuzz-corpus
crashes=$build/fuzz-crashes
mkdir -p "$corpus" "$crashes"
"$build/tests/fuzz/make_fuzz_seeds" "$corpus"

log=$build/fuzz.log
if ! "$build/tests/fuzz/resource_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "run-fuzz.sh: the fuzz target failed; the input is in $crashes, the log in $log" >&2
  exit 1
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
echo "resource_fuzz: ${runs:-?} inputs in ${seconds} s, every one converted, refused or failed cleanly"
