#!/usr/bin/env bash
# The Windows package as users get it: dist/pellam.exe needs no DLL beyond those that
# Windows ships, and dist/pellam-VERSION-win64.zip holds that program and a read-me in
# Windows line ends, in a folder of the package's name.
# Usage: package_test.sh BUILD-DIR VERSION OBJDUMP
set -euo pipefail

build=$(realpath "$1")
version=$2
objdump=$3
package=pellam-$version-win64
fail() { echo "FAIL: $*" >&2; exit 1; }

program=$build/dist/pellam.exe
zip=$build/dist/$package.zip
[[ -f $program ]] || fail "no $program"
[[ -f $zip ]] || fail "no $zip"

# The DLLs of every Windows since 7; the compiler's own (libstdc++, libgcc, winpthread)
# must not be among the imports.
shipped='^(kernel32|user32|gdi32|comctl32|comdlg32|ole32|oleaut32|shell32|advapi32|msvcrt|ws2_32|uxtheme)\.dll$'
headers=$("$objdump" -p "$program") || fail "$objdump cannot read $program"
mapfile -t dlls < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
((${#dlls[@]} > 0)) || fail "no imports read from $program"
for dll in "${dlls[@]}"; do
  [[ ${dll,,} =~ $shipped ]] || fail "pellam.exe needs $dll, which Windows does not ship"
done
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "pellam.exe is not a GUI program"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
listed=$(cd "$work" && find . -type f | sort)
[[ $listed == $'./'$package$'/README.txt\n./'$package'/pellam.exe' ]] || fail "the zip holds: $listed"
cmp -s "$work/$package/pellam.exe" "$program" || fail "the zip's pellam.exe is not dist/pellam.exe"
readme=$work/$package/README.txt
grep -q "pellam $version" "$readme" || fail "the read-me does not name version $version"
if grep -q $'[^\r]$' "$readme"; then fail "the read-me has lines without CR LF"; fi
echo "package test passed: $package.zip"
