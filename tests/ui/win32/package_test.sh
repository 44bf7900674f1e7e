#!/usr/bin/env bash
# The Windows package as users get it: dist/pellam.exe and dist/pellam-convert.exe need no
# DLL beyond those that Windows ships and carry no time of the build in their headers, and
# dist/pellam-VERSION-win64.zip holds the two programs and a read-me in Windows line ends,
# in a folder of the package's name.
# Usage: package_test.sh BUILD-DIR VERSION OBJDUMP
set -euo pipefail

build=$(realpath "$1")
version=$2
objdump=$3
package=pellam-$version-win64
fail() { echo "FAIL: $*" >&2; exit 1; }

program=$build/dist/pellam.exe
console=$build/dist/pellam-convert.exe
zip=$build/dist/$package.zip
[[ -f $program ]] || fail "no $program"
[[ -f $console ]] || fail "no $console"
[[ -f $zip ]] || fail "no $zip"

# The DLLs of every Windows since 7 (ntdll for the native calls that open a file under a
# folder's handle); the compiler's own (libstdc++, libgcc, winpthread) must not be among
# the imports.
shipped='^(kernel32|ntdll|user32|gdi32|comctl32|comdlg32|ole32|oleaut32|shell32|advapi32|msvcrt|ws2_32|uxtheme)\.dll$'
# Prints the headers of a program that imports only what Windows ships.
headers_of() {
  local headers dlls dll
  headers=$(TZ=UTC "$objdump" -p "$1") || fail "$objdump cannot read $1"
  mapfile -t dlls < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
  ((${#dlls[@]} > 0)) || fail "no imports read from $1"
  for dll in "${dlls[@]}"; do
    [[ ${dll,,} =~ $shipped ]] || fail "$(basename "$1") needs $dll, which Windows does not ship"
  done
  printf '%s\n' "$headers"
}
gui_headers=$(headers_of "$program")
console_headers=$(headers_of "$console")
grep -q 'Subsystem.*(Windows GUI)' <<<"$gui_headers" || fail "pellam.exe is not a GUI program"
grep -q 'Subsystem.*(Windows CUI)' <<<"$console_headers" || fail "pellam-convert.exe is not a console program"
# No time of the build in a program's header, where the linker and strip would write one:
# its time stamp is zero (objdump shows it as a date, in local time).
for headers in "$gui_headers" "$console_headers"; do
  stamp=$(sed -n 's/^Time\/Date\s*//p' <<<"$headers")
  [[ $stamp == "Thu Jan  1 00:00:00 1970" ]] || fail "a program's header carries the time $stamp"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
listed=$(cd "$work" && find . -type f | LC_ALL=C sort)
[[ $listed == $'./'$package$'/README.txt\n./'$package$'/pellam-convert.exe\n./'$package'/pellam.exe' ]] || fail "the zip holds: $listed"
cmp -s "$work/$package/pellam.exe" "$program" || fail "the zip's pellam.exe is not dist/pellam.exe"
cmp -s "$work/$package/pellam-convert.exe" "$console" || fail "the zip's pellam-convert.exe is not dist/pellam-convert.exe"
readme=$work/$package/README.txt
grep -q "pellam $version" "$readme" || fail "the read-me does not name version $version"
if grep -q $'[^\r]$' "$readme"; then fail "the read-me has lines without CR LF"; fi
echo "package test passed: $package.zip"
