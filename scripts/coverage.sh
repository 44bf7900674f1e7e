#!/usr/bin/env bash
# Measures how much of the conversion library the fuzz replay and the library's own tests
# run, with clang's source-based coverage: scripts/coverage.sh [BUILD [RUNS]]
#
#   BUILD/fuzz   the fuzz target (as make fuzz-build builds it, with its sanitizers),
#                which replays the seeds and RUNS inputs in all as make test-fuzz does
#                (RUNS is 3000 unless given); on an exFAT stick as well when run as root
#   BUILD/tests  the conversion library's GoogleTest suites (tests/conversion), run
#                through CTest, the cases that need root included when run as root
#
# Both are built with -fprofile-instr-generate -fcoverage-mapping, in folders of their own.
# The replay goes on past an input that breaks the fuzz target's rules, and a failing test
# does not stop the measurement: either is reported, and makes the script fail at the end.
# It prints llvm-cov's line and branch figures for each file of conversion/, for the
# replay alone and for the replay and the tests together, and then how often each line of
# the rename fallbacks (MoveByLink and MoveByReservation, conversion/posix/file_names.cpp)
# ran. BUILD/report holds the same for every file: report.txt, show.txt and html/.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build-coverage}
runs=${2:-3000}
jobs=${JOBS:-2}
mkdir -p "$build"
build=$(cd "$build" && pwd)

find_tool() {
  local name
  for name in "$1-14" "$1"; do
    if command -v "$name" >/dev/null; then
      echo "$name"
      return
    fi
  done
  echo "coverage.sh: $1 is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
}
llvm_cov=$(find_tool llvm-cov)
llvm_profdata=$(find_tool llvm-profdata)

profiles=$build/profiles
report=$build/report
rm -rf "$profiles" "$report"
mkdir -p "$profiles/fuzz" "$profiles/tests" "$profiles/build" "$report"

coverage_flags="-fprofile-instr-generate -fcoverage-mapping"
common=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_CXX_FLAGS=$coverage_flags"
        "-DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate" -DPELLAM_BUILD_UI=OFF)
# The tests' own FUSE file system is C, linked with the same flags.
tests_only=(-DCMAKE_C_COMPILER=clang)
# Each program's runs add up in one profile file per program ("%m"), which the runtime
# locks while it adds: the tests start many processes of one program at once, and fork
# children that leave through exit() too. What the builds run of their own programs (the
# test lists that CTest reads) is no part of the measurement.
export LLVM_PROFILE_FILE=$profiles/build/%m.profraw

echo "coverage.sh: building the fuzz target in $build/fuzz"
cmake -S "$root" -B "$build/fuzz" "${common[@]}" -DPELLAM_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build/fuzz" -j "$jobs" >/dev/null

echo "coverage.sh: building the conversion library's tests in $build/tests"
cmake -S "$root" -B "$build/tests" "${common[@]}" "${tests_only[@]}" >/dev/null
# A test program that does not build (code halfway through a change) leaves its cases out
# of the measurement, and the script fails at the end; the others build and run.
status=0
if ! cmake --build "$build/tests" -j "$jobs" --target tests/conversion/all -- -k 0 >"$report/build.log" 2>&1; then
  grep -E '^FAILED:|error:' "$report/build.log" >&2 || true
  echo "coverage.sh: some test programs did not build, see $report/build.log; the others run" >&2
  status=1
fi

echo "coverage.sh: replaying the fuzz corpus"
if ! LLVM_PROFILE_FILE=$profiles/fuzz/%m.profraw PELLAM_FUZZ_KEEP_GOING=1 \
    "$root/scripts/run-fuzz.sh" "$build/fuzz" replay "$runs"; then
  echo "coverage.sh: the replay failed (above); its coverage is counted all the same" >&2
  status=1
fi

echo "coverage.sh: running the conversion library's tests"
if ! LLVM_PROFILE_FILE=$profiles/tests/%m.profraw \
    ctest --test-dir "$build/tests/tests/conversion" -j "$jobs" --output-on-failure >"$report/tests.log" 2>&1; then
  grep -E '^[0-9]+% tests passed|\(Failed\)|\(Timeout\)|\(Subprocess' "$report/tests.log" >&2 || true
  echo "coverage.sh: some tests failed, see $report/tests.log; their coverage is counted all the same" >&2
  status=1
else
  grep -E '^[0-9]+% tests passed' "$report/tests.log" || true
fi

shopt -s nullglob
fuzz_profiles=("$profiles"/fuzz/*.profraw)
test_profiles=("$profiles"/tests/*.profraw)
if ((${#fuzz_profiles[@]} == 0 || ${#test_profiles[@]} == 0)); then
  echo "coverage.sh: no profile was written (fuzz: ${#fuzz_profiles[@]}, tests: ${#test_profiles[@]})" >&2
  exit 1
fi
# A profile file that a process left unreadable (killed while it wrote) is named and left
# out, rather than stopping the merge.
"$llvm_profdata" merge -sparse -failure-mode=all "${fuzz_profiles[@]}" -o "$profiles/fuzz.profdata"
if ! "$llvm_profdata" merge -sparse -failure-mode=any "${fuzz_profiles[@]}" "${test_profiles[@]}" \
    -o "$profiles/all.profdata" 2>/dev/null; then
  "$llvm_profdata" merge -sparse -failure-mode=all "${fuzz_profiles[@]}" "${test_profiles[@]}" \
    -o "$profiles/all.profdata"
  echo "coverage.sh: the profile files named above were left out" >&2
  status=1
fi

# Every program that ran conversion code: the fuzz target and each test program.
objects=("$build/fuzz/tests/fuzz/resource_fuzz")
while IFS= read -r program; do
  objects+=(-object "$program")
done < <(find "$build/tests/tests/conversion" -maxdepth 1 -type f -name '*_test' -perm -u+x | sort)
sources=("$root/conversion")
# llvm-cov names the files from the folder that they all share; these name them from the
# project's root.
shown() { sed "s|$root/||"; }

echo
echo "== conversion/, the fuzz replay alone ($runs inputs)"
"$llvm_cov" report -instr-profile="$profiles/fuzz.profdata" "$build/fuzz/tests/fuzz/resource_fuzz" \
  "${sources[@]}" | shown | tee "$report/report-fuzz.txt"
echo
echo "== conversion/, the fuzz replay and the conversion library's tests"
"$llvm_cov" report -instr-profile="$profiles/all.profdata" "${objects[@]}" \
  "${sources[@]}" | shown | tee "$report/report.txt"

"$llvm_cov" show -instr-profile="$profiles/all.profdata" "${objects[@]}" \
  "${sources[@]}" -show-branches=count 2>/dev/null | shown >"$report/show.txt"
"$llvm_cov" show -instr-profile="$profiles/all.profdata" "${objects[@]}" \
  "${sources[@]}" -format=html -output-dir="$report/html" -show-branches=count 2>/dev/null

echo
echo "== the rename fallbacks, conversion/posix/file_names.cpp (replay and tests; count | line)"
"$llvm_cov" show -instr-profile="$profiles/all.profdata" "${objects[@]}" \
  "$root/conversion/posix/file_names.cpp" -name-regex='MoveBy(Link|Reservation)' -show-branches=count 2>/dev/null |
  shown
echo "coverage.sh: reports in $report (report.txt, show.txt, html/index.html)"
exit "$status"
