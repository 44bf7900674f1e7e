#!/usr/bin/env bash
# Runs the fuzz target of a fuzz build in one of two ways:
#   scripts/run-fuzz.sh BUILD replay RUNS     RUNS inputs: every seed once, then inputs mutated
#                                              from them with a fixed seed, in a scratch corpus:
#                                              the same inputs on every run (make test)
#   scripts/run-fuzz.sh BUILD search SECONDS  a search for SECONDS that keeps what it finds
#                                              in BUILD/fuzz-corpus for the next search
#                                              (make fuzz)
# The seeds are the resource files that tests/fuzz/make_seeds.cpp writes. A failing input is
# left in BUILD/fuzz-crashes; an input worth keeping for every run belongs in make_seeds.cpp.
set -euo pipefail

usage="usage: run-fuzz.sh BUILD replay RUNS | run-fuzz.sh BUILD search SECONDS"
build=${1:?$usage}
mode=${2:?$usage}
amount=${3:?$usage}
build=$(cd "$build" && pwd)  # the fuzzer works in a folder of its own, so paths are absolute

crashes=$build/fuzz-crashes
mkdir -p "$crashes"
case $mode in
  replay)
    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
    limits=(-seed=1 -runs="$amount")
    what="the seeds, then inputs mutated from them with a fixed seed"
    ;;
  search)
    corpus=$build/fuzz-corpus
    mkdir -p "$corpus"
    limits=(-max_total_time="$amount")
    what="inputs in $amount s"
    ;;
  *)
    echo "$usage" >&2
    exit 2
    ;;
esac
"$build/tests/fuzz/make_fuzz_seeds" "$corpus"

log=$build/fuzz.log
if ! "$build/tests/fuzz/resource_fuzz" "${limits[@]}" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "run-fuzz.sh: the fuzz target failed; the input is in $crashes, the log in $log" >&2
  exit 1
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
echo "resource_fuzz: ${runs:-?} runs ($what), every input converted, refused or failed cleanly"
