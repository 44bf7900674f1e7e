#!/usr/bin/env bash
# "Extract here" for the file managers, installed into a scratch prefix: the KDE service
# menu and the desktop entry's action run the script installed in that prefix, pass
# validation, and the script converts each file given into its own folder, going on past a
# file that fails.
# Usage: extract_here_test.sh CMAKE BUILD-DIR MAKE-RESOURCE
set -euo pipefail

cmake=$1
build=$2
make_resource=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# An install from the build folder writes its installed entries there: one at a time.
flock "$build/install.lock" "$cmake" --install "$build" --prefix "$prefix" >/dev/null
script=$prefix/libexec/pellam/extract-here
menu=$prefix/share/kio/servicemenus/pellam-extract-here.desktop
entry=$prefix/share/applications/pellam.desktop
[[ -x $script ]] || fail "no executable $script"
[[ -f $menu ]] || fail "no KDE service menu"

# Both entries run the installed script by its full path in this prefix.
for file in "$menu" "$entry"; do
  grep -qx "Exec=$script %F" "$file" || fail "$file runs: $(grep '^Exec=' "$file" | tail -n 1)"
done
for file in "$menu" "$entry"; do
  grep -qx 'Name\[ja\]=ここに展開' "$file" || fail "$file does not offer ここに展開"
done
grep -qx 'MimeType=application/x-sorvath-resource;' "$menu" || fail "the service menu is not for resource files"
grep -qx 'Actions=extract-here;' "$entry" || fail "the desktop entry lists no extract-here action"

if command -v desktop-file-validate >/dev/null; then
  report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
  [[ -z $report ]] || fail "desktop-file-validate on the desktop entry: $report"
  # The validator knows the freedesktop types alone: of KDE's Service type it refuses the
  # very keys a service menu consists of. Anything else it says fails the test.
  report=$(desktop-file-validate "$menu" 2>&1 || true)
  left=$(grep -v -e 'key "MimeType" is present in group "Desktop Entry", but the type is "Service"' \
    -e 'key "Actions" is present in group "Desktop Entry", but the type is "Service"' <<<"$report" || true)
  [[ -z $left ]] || fail "desktop-file-validate on the service menu: $left"
fi

# Files in two folders, one with a space in its name, one too short to convert, and a
# relative name: each output lands in its own resource file's folder.
work=$prefix/work
mkdir -p "$work/a" "$work/b c"
resource() { # FILE STORED-NAME SIZE
  head -c "$3" /dev/urandom >"$prefix/carried"
  "$make_resource" "$1" "$2" "$prefix/carried" >/dev/null
}
resource "$work/a/one.fx" ONE.TXT 100
resource "$work/b c/two.fx" TWO.TXT 3000
resource "$work/b c/three.fx" THREE.TXT 10
resource "$work/b c/-v.fx" DASH.TXT 20
printf 'short' >"$work/a/short.fx"
status=0
(cd "$work/b c" && "$script" "$work/a/one.fx" "$work/a/short.fx" "$work/b c/two.fx" three.fx -v.fx) \
  >"$prefix/out" 2>&1 || status=$?
((status == 1)) || fail "a run with a failing file ended with status $status: $(cat "$prefix/out")"
[[ $(stat -c %s "$work/a/ONE.TXT") == 100 ]] || fail "one.fx was not converted into a/"
[[ $(stat -c %s "$work/b c/TWO.TXT") == 3000 ]] || fail "two.fx was not converted into 'b c/'"
[[ $(stat -c %s "$work/b c/THREE.TXT") == 10 ]] || fail "three.fx was not converted into its folder"
# A name that begins with "-" is a file, never an option.
[[ $(stat -c %s "$work/b c/DASH.TXT") == 20 ]] || fail "-v.fx was not converted: $(cat "$prefix/out")"
grep -q 'short.fx' "$prefix/out" || fail "the failing file was not named: $(cat "$prefix/out")"
status=0
"$script" "$work/a/one.fx" >"$prefix/out" 2>&1 || status=$?
((status == 0)) || fail "a run that converts every file ended with status $status: $(cat "$prefix/out")"
echo "extract here test passed"
