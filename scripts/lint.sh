#!/usr/bin/env bash
# The style gate: scripts/lint.sh BUILD WINDOWS_BUILD
# clang-format's check of every C and C++ source the repository holds (.clang-format), then
# clang-tidy (.clang-tidy) over the project's sources in BUILD's compile_commands.json and
# over the Windows-only sources in WINDOWS_BUILD's, as the mingw-w64 compiler sees them.
# Prints each finding and exits 1 if there is any; prints one line and exits 0 if not.
set -euo pipefail

build=${1:?usage: lint.sh BUILD WINDOWS_BUILD}
windows_build=${2:?usage: lint.sh BUILD WINDOWS_BUILD}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc)}

# The sources of compile_commands.json in FOLDER whose path matches REGEX, one per line:
# the project's own, not GoogleTest's nor the code that Qt's tools generate.
project_sources() {
  python3 - "$1" "$2" <<'EOF'
import json, re, sys
folder, pattern = sys.argv[1], re.compile(sys.argv[2])
for entry in json.load(open(f"{folder}/compile_commands.json")):
    name = entry["file"]
    if name.endswith((".cpp", ".c")) and "/_deps/" not in name and "_autogen/" not in name and pattern.search(name):
        print(name)
EOF
}

# Runs clang-tidy over the files on standard input, JOBS at a time; its own arguments are
# passed on. Keeps only the findings, each with the lines that show it.
tidy() {
  xargs -r -P "$jobs" -n 4 clang-tidy --quiet --extra-arg=-Wno-unknown-warning-option "$@" 2>/dev/null || true
}

# The C++ library folders of the mingw-w64 compiler: clang, told the target, finds the
# Windows headers itself but not GCC's C++ library.
mingw_cxx_includes() {
  echo | x86_64-w64-mingw32-g++-posix -E -x c++ - -v 2>&1 |
    sed -n '/#include <...> search starts here:/,/End of search list./p' | grep -E '/c\+\+' |
    sed 's/^ */--extra-arg=-isystem/'
}

findings=$(mktemp)
trap 'rm -f "$findings"' EXIT

git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format --dry-run --Werror 2>>"$findings" || true
project_sources "$build" . | tidy -p "$build" >>"$findings"
project_sources "$windows_build" '/win32/' |
  tidy -p "$windows_build" --extra-arg=--target=x86_64-w64-mingw32 $(mingw_cxx_includes) >>"$findings"

if grep -qE '(warning|error):' "$findings"; then
  cat "$findings"
  echo "lint: $(grep -cE '(warning|error):' "$findings") findings" >&2
  exit 1
fi
echo "lint: clang-format and clang-tidy find nothing"
