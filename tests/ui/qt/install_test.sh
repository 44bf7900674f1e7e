#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks that the program, its icon and its
# desktop entry land where the desktop looks for them.
# Usage: install_test.sh CMAKE BUILD-DIRECTORY
set -euo pipefail

cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

[[ -x $prefix/bin/pellam ]] || fail "no program in bin"

icon=$prefix/share/icons/hicolor/32x32/apps/pellam.png
[[ -f $icon ]] || fail "no icon in the hicolor theme"
# PNG signature, then the IHDR chunk's width and height, big-endian.
[[ $(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "icon is not a PNG"
[[ $(head -c 24 "$icon" | tail -c 8 | od -An -tx1 | tr -d ' \n') == 0000002000000020 ]] || fail "icon is not 32 x 32"

entry=$prefix/share/applications/pellam.desktop
[[ -f $entry ]] || fail "no desktop entry"
[[ $(head -n 1 "$entry") == '[Desktop Entry]' ]] || fail "desktop entry has no [Desktop Entry] group first"
for line in 'Type=Application' 'Exec=pellam' 'Icon=pellam'; do
  grep -qx "$line" "$entry" || fail "desktop entry lacks $line"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry"
fi
echo "installed into $prefix"
