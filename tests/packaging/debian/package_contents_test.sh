#!/usr/bin/env bash
# Makes the Debian package of a build as "make package" does, and checks it:
# lintian passes it, its name, version and metainfo carry the project's version, its
# dependencies were read from the programs, and it holds everything the desktop and
# Debian need, no more.
# Usage: package_contents_test.sh BUILD-DIR VERSION SOURCE-DIR WITH-CONVERTER(ON|OFF)
set -euo pipefail

build=$(realpath "$1")
version=$2
source_dir=$(realpath "$3")
with_converter=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An install from the build folder writes its installed entries there: one at a time.
flock "$build/install.lock" "$source_dir/packaging/debian/make_package.sh" "$build" "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$work/out/pellam_${version}_amd64.deb
[[ -f $deb ]] || fail "no pellam_${version}_amd64.deb; cpack made: $(ls "$work/out")"

"$source_dir/packaging/debian/lint.sh" "$deb" || fail "lintian found errors or warnings"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == pellam && $(field Version) == "$version" && $(field Architecture) == amd64 ]] ||
  fail "control fields: $(dpkg-deb -f "$deb" Package Version Architecture)"
depends=$(field Depends)
# Read from the programs by dpkg-shlibdeps (with versions), and the two loaded by name.
for wanted in 'libc6 (>= ' 'libstdc++6 (>= ' 'libqt6widgets6 (>= ' 'libqt6gui6 (>= ' 'libqt6core6 (>= ' \
  'qt6-translations-l10n' 'fonts-ipafont-gothic | fonts-japanese-gothic'; do
  grep -qF "$wanted" <<<"$depends" || fail "Depends lacks $wanted: $depends"
done

dpkg-deb -x "$deb" "$work/root"
listed=$(cd "$work/root" && find . -type f -o -type l | sed 's|^\./||' | sort)
expected=(
  usr/bin/pellam
  usr/share/applications/pellam.desktop
  usr/share/bash-completion/completions/pellam
  usr/share/fish/vendor_completions.d/pellam.fish
  usr/share/zsh/vendor-completions/_pellam
  usr/share/doc/pellam/changelog.gz
  usr/share/doc/pellam/copyright
  usr/share/icons/hicolor/128x128/apps/pellam.png
  usr/share/icons/hicolor/32x32/apps/pellam.png
  usr/share/icons/hicolor/64x64/apps/pellam.png
  usr/share/icons/hicolor/scalable/apps/pellam.svg
  usr/share/man/ja/man1/pellam.1.gz
  usr/share/man/man1/pellam.1.gz
  usr/share/metainfo/org.pellam.pellam.metainfo.xml
  usr/share/mime/packages/pellam.xml
  usr/share/kio/servicemenus/pellam-extract-here.desktop
  usr/share/nautilus-python/extensions/pellam-extract-here.py
  usr/share/nemo/actions/pellam-extract-here.nemo_action
  usr/share/nemo/actions/pellam-repack-here.nemo_action
)
if [[ $with_converter == ON ]]; then
  expected+=(
    usr/bin/pellam-convert
    usr/share/bash-completion/completions/pellam-convert
    usr/share/fish/vendor_completions.d/pellam-convert.fish
    usr/share/zsh/vendor-completions/_pellam-convert
    usr/share/man/ja/man1/pellam-convert.1.gz
    usr/share/man/man1/pellam-convert.1.gz
  )
fi
[[ $listed == "$(printf '%s\n' "${expected[@]}" | sort)" ]] ||
  fail "the package holds: $listed"

# "Extract here" and "repack here" run pellam from the PATH in every file manager's entry.
while read -r entry option; do
  grep -qx "Exec=pellam --$option %F" "$work/root/$entry" ||
    fail "$entry runs: $(grep '^Exec=' "$work/root/$entry" | tail -n 1)"
done <<ENTRIES
usr/share/applications/pellam.desktop extract-here
usr/share/applications/pellam.desktop repack-here
usr/share/kio/servicemenus/pellam-extract-here.desktop extract-here
usr/share/kio/servicemenus/pellam-extract-here.desktop repack-here
usr/share/nemo/actions/pellam-extract-here.nemo_action extract-here
usr/share/nemo/actions/pellam-repack-here.nemo_action repack-here
ENTRIES
grep -qx "PROGRAM = .*'../../../bin/pellam'))" "$work/root/usr/share/nautilus-python/extensions/pellam-extract-here.py" ||
  fail "the Nautilus extension does not run the installed pellam"
[[ $(field Recommends) == *python3-nautilus* ]] || fail "Recommends lacks python3-nautilus: $(field Recommends)"

# One version everywhere: the program, the changelog, the man pages and the metainfo.
[[ $("$work/root/usr/bin/pellam" --version) == "pellam $version" ]] ||
  fail "pellam --version printed: $("$work/root/usr/bin/pellam" --version)"
[[ $(zcat "$work/root/usr/share/doc/pellam/changelog.gz" | head -n 1) == "pellam ($version) unstable; urgency=medium" ]] ||
  fail "the changelog starts: $(zcat "$work/root/usr/share/doc/pellam/changelog.gz" | head -n 1)"
for page in "$work"/root/usr/share/man/{,ja/}man1/*.1.gz; do
  zcat "$page" | head -n 1 | grep -qF "\"pellam $version\"" || fail "$page names another version"
done
grep -qE "<release version=\"$version\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"" \
  "$work/root/usr/share/metainfo/org.pellam.pellam.metainfo.xml" || fail "the metainfo has no release $version"
echo "package test passed: $(basename "$deb")"
