#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks that the program and what the desktop
# needs of it land where the desktop looks, and that the desktop entry finds the program: the icon in the hicolor theme at each size, the
# desktop entry that opens .fx files, their MIME type, and the AppStream metainfo. The
# validators run when they are installed (scripts/install-deps.sh installs them).
# Usage: install_test.sh CMAKE BUILD-DIRECTORY
set -euo pipefail

cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
share=$prefix/share

# An install from the build folder writes its installed entries there: one at a time.
flock "$build/install.lock" "$cmake" --install "$build" --prefix "$prefix" >/dev/null

[[ -x $prefix/bin/pellam ]] || fail "no program in bin"

# PNG signature, then the IHDR chunk's width and height, big-endian.
png_size() {
  [[ $(head -c 8 "$1" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$1 is not a PNG"
  local width height
  read -r width height < <(head -c 24 "$1" | tail -c 8 | od -An -tu1 |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
  echo "${width}x$height"
}
for size in 32 64 128; do
  icon=$share/icons/hicolor/${size}x$size/apps/pellam.png
  [[ -f $icon ]] || fail "no $size x $size icon in the hicolor theme"
  [[ $(png_size "$icon") == "${size}x$size" ]] || fail "$icon is $(png_size "$icon")"
done
svg=$share/icons/hicolor/scalable/apps/pellam.svg
[[ -f $svg ]] || fail "no scalable icon"
grep -q 'viewBox="0 0 128 128"' "$svg" || fail "the scalable icon is not the drawing for large sizes"
grep -q '<polygon ' "$svg" || fail "the scalable icon draws nothing"

entry=$share/applications/pellam.desktop
[[ -f $entry ]] || fail "no desktop entry"
[[ $(head -n 1 "$entry") == '[Desktop Entry]' ]] || fail "desktop entry has no [Desktop Entry] group first"
# Outside /usr and /usr/local the program is not on the usual PATH: the entry names it by
# its full path.
for line in 'Type=Application' "Exec=$prefix/bin/pellam %F" 'Icon=pellam' 'MimeType=application/x-sorvath-resource;'; do
  grep -qx "$line" "$entry" || fail "desktop entry lacks $line: $(grep -m 1 '^Exec=' "$entry")"
done
validate() { # ENTRY
  if ! command -v desktop-file-validate >/dev/null; then
    echo "SKIPPED: desktop-file-validate is not installed (scripts/install-deps.sh installs it): $1 is not validated"
    return 0
  fi
  local report
  report=$(desktop-file-validate "$1" 2>&1) || fail "desktop-file-validate: $report"
  [[ -z $report ]] || fail "desktop-file-validate reports: $report"
}
validate "$entry"

# Under the standard prefixes, staged through DESTDIR as packages are, it is "pellam"; under
# one whose path holds a space and a quote, the full path is quoted and escaped.
stage=$(mktemp -d)
trap 'rm -rf "$prefix" "$stage"' EXIT
exec_line() { # PREFIX
  rm -rf "${stage:?}"/*
  DESTDIR=$stage flock "$build/install.lock" "$cmake" --install "$build" --prefix "$1" >/dev/null
  validate "$stage$1/share/applications/pellam.desktop" >&2
  grep -m 1 '^Exec=' "$stage$1/share/applications/pellam.desktop"
}
for standard in /usr /usr/local; do
  [[ $(exec_line "$standard") == 'Exec=pellam %F' ]] || fail "under $standard: $(exec_line "$standard")"
done
odd='/opt/my "tools"'
[[ $(exec_line "$odd") == 'Exec="/opt/my \\"tools\\"/bin/pellam" %F' ]] || fail "under $odd: $(exec_line "$odd")"

package=$share/mime/packages/pellam.xml
[[ -f $package ]] || fail "no shared-mime-info package"
if command -v update-mime-database >/dev/null; then
  update-mime-database "$share/mime" || fail "update-mime-database refused the package"
  grep -qx 'application/x-sorvath-resource:\*\.fx' "$share/mime/globs" || fail "*.fx is not given its type"
  type_file=$share/mime/application/x-sorvath-resource.xml
  grep -q '<comment>Sorvath resource file</comment>' "$type_file" || fail "no English comment"
  grep -q '<comment xml:lang="ja">Sorvath リソースファイル</comment>' "$type_file" || fail "no Japanese comment"
else
  echo "SKIPPED: update-mime-database is not installed (scripts/install-deps.sh installs it): the MIME package is not checked"
fi

metainfo=$share/metainfo/org.pellam.pellam.metainfo.xml
[[ -f $metainfo ]] || fail "no AppStream metainfo"
grep -q '<launchable type="desktop-id">pellam.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch the desktop entry"
if command -v appstreamcli >/dev/null; then
  report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $report"
else
  echo "SKIPPED: appstreamcli is not installed (scripts/install-deps.sh installs it): the metainfo is not validated"
fi
echo "installed into $prefix"
