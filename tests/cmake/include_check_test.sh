#!/usr/bin/env bash
# The check of each target's includes (cmake/PellamTargets.cmake), on a small project of
# its own built with the project's own wrappers: a target that includes a header of a
# library it links, directly or through another library, builds; one that includes a
# header of a library it does not link stops before it compiles, with the file, the line
# and the header named, whether the include is in a source or in one of its own headers;
# a header changed to include one that it may not is caught on the next build; and the
# compiler's own messages name a header where it lies in the source folder.
# Usage: include_check_test.sh CMAKE PROJECT-SOURCE-DIRECTORY
set -euo pipefail

cmake=$1
project=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
src=$scratch/src
mkdir -p "$src"/{lower,upper,stray,broken}

cat >"$src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(probe VERSION 1.0 LANGUAGES CXX)
include($project/cmake/PellamTargets.cmake)
pellam_add_library(lower SOURCES lower/lower.cpp)
pellam_add_library(upper SOURCES upper/upper.cpp LIBRARIES lower)
pellam_add_executable(program SOURCES upper/program.cpp LIBRARIES upper)
pellam_add_library(stray SOURCES stray/stray.cpp)
pellam_add_library(broken SOURCES broken/broken.cpp LIBRARIES lower)
CMAKE
cat >"$src/lower/lower.h" <<'CPP'
#pragma once
#ifdef BREAK_LOWER
#error lower.h was asked to break
#endif
inline int Lower() { return 1; }
CPP
echo '#include "lower/lower.h"' >"$src/lower/lower.cpp"
printf '#pragma once\n#include "lower/lower.h"\ninline int Upper() { return Lower() + 1; }\n' >"$src/upper/upper.h"
echo '#include "upper/upper.h"' >"$src/upper/upper.cpp"
printf '#include "upper/upper.h"\n#include <lower/lower.h>\nint main() { return Upper() + Lower() == 3 ? 0 : 1; }\n' \
  >"$src/upper/program.cpp"
# stray links nothing: its source includes lower's header on line 3, and its own header
# includes upper's on line 2.
printf '#pragma once\n#include "upper/upper.h"\n' >"$src/stray/stray.h"
printf '// stray\n#include "stray/stray.h"\n  #  include <lower/lower.h>\nint Stray() { return 0; }\n' >"$src/stray/stray.cpp"
printf '#define BREAK_LOWER\n#include "lower/lower.h"\n' >"$src/broken/broken.cpp"

build() { "$cmake" --build "$scratch/build" --target "$@" 2>&1; }
"$cmake" -S "$src" -B "$scratch/build" -G Ninja >/dev/null || fail "the probe project did not configure"

output=$(build lower upper program) || fail "targets whose includes are all allowed did not build: $output"
"$scratch/build/program" || fail "the program built from them did not run"
echo "allowed: a library's own header, a linked library's, and one linked through another"

status=0
output=$(build stray) || status=$?
((status != 0)) || fail "stray, which links nothing, built with other libraries' headers"
grep -qF "$src/stray/stray.cpp:3: error: stray includes lower/lower.h, a header of lower/" <<<"$output" ||
  fail "the include in the source was not named with its line: $output"
grep -qF "$src/stray/stray.h:2: error: stray includes upper/upper.h, a header of upper/" <<<"$output" ||
  fail "the include in its own header was not named with its line: $output"
! grep -q 'Building CXX object CMakeFiles/stray.dir/' <<<"$output" || fail "stray was compiled before its check: $output"
echo "refused: $(grep -m1 'stray.cpp:3' <<<"$output")"

printf '#pragma once\n#include "stray/stray.h"\ninline int Upper() { return 2; }\n' >"$src/upper/upper.h"
status=0
output=$(build upper) || status=$?
((status != 0)) || fail "a header changed to include an unlinked library's was not checked again"
grep -qF "$src/upper/upper.h:2: error: upper includes stray/stray.h" <<<"$output" || fail "the change was not named: $output"
echo "checked again after a change: $(grep -m1 'upper.h:2' <<<"$output")"

status=0
output=$(build broken) || status=$?
((status != 0)) || fail "the broken header compiled"
grep -qF "$src/lower/lower.h:3" <<<"$output" || fail "the compiler did not name the header in the source folder: $output"
! grep -q 'include-roots' <<<"$output" || fail "the compiler named a header through a folder of links: $output"
echo "the compiler names $src/lower/lower.h"
