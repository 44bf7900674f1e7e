#!/usr/bin/env bash
# "Extract here" for the file managers, installed into a scratch prefix whose path holds a
# space: the desktop entry's action, the KDE service menu and the Nemo action name the
# installed pellam, quoted as the Desktop Entry rules say, and pass validation; each of
# them, and the Nautilus extension loaded as nautilus-python loads it, runs pellam
# --extract-here on the files given, which converts each into its own folder.
# Usage: extract_here_test.sh CMAKE BUILD-DIR MAKE-RESOURCE SOURCE-DIR
set -euo pipefail

cmake=$1
build=$2
make_resource=$3
menus=$4/tests/packaging/linux/file_manager_menus.py
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/a prefix with \"quotes\" and \$signs"
fail() { echo "FAIL: $*" >&2; exit 1; }

# An install from the build folder writes its installed entries there: one at a time.
flock "$build/install.lock" "$cmake" --install "$build" --prefix "$prefix" >/dev/null
program=$prefix/bin/pellam
menu=$prefix/share/kio/servicemenus/pellam-extract-here.desktop
entry=$prefix/share/applications/pellam.desktop
action=$prefix/share/nemo/actions/pellam-extract-here.nemo_action
extensions=$prefix/share/nautilus-python/extensions
[[ -x $program ]] || fail "no executable $program"
for file in "$menu" "$entry" "$action" "$extensions/pellam-extract-here.py"; do
  [[ -f $file ]] || fail "not installed: $file"
done
[[ ! -e $prefix/libexec/pellam ]] || fail "the extract-here script of old is still installed"

# Each Exec line names the program in double quotes, ", $ and \ escaped, and \ doubled.
quoted='"'$(sed 's/[\\"`$]/\\\\&/g' <<<"$program")'"'
for file in "$menu" "$entry" "$action"; do
  grep -qxF "Exec=$quoted --extract-here %F" "$file" || fail "$file runs: $(grep '^Exec=' "$file" | tail -n 1)"
done
for file in "$menu" "$entry" "$action"; do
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

# Files in two folders, one with a space in its name, and one whose name begins with "-",
# which is a file, never an option.
work=$scratch/work
mkdir -p "$work/a" "$work/b c"
resource() { # FILE STORED-NAME SIZE
  head -c "$3" /dev/urandom >"$scratch/carried"
  "$make_resource" "$1" "$2" "$scratch/carried" >/dev/null
}
resource "$work/a/one.fx" ONE.TXT 100
resource "$work/b c/two.fx" TWO.TXT 3000
resource "$work/b c/-v.fx" DASH.TXT 20
files=("$work/a/one.fx" "$work/b c/two.fx" "$work/b c/-v.fx")
converted() {
  [[ $(stat -c %s "$work/a/ONE.TXT" 2>/dev/null) == 100 && $(stat -c %s "$work/b c/TWO.TXT" 2>/dev/null) == 3000 &&
     $(stat -c %s "$work/b c/DASH.TXT" 2>/dev/null) == 20 ]]
}
fresh() { rm -f "$work/a/ONE.TXT" "$work/b c/TWO.TXT" "$work/b c/DASH.TXT"; }

# No display needed for a run that says nothing; a private runtime folder keeps Qt quiet.
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
python=/usr/bin/python3
try() { # WHAT ARGUMENTS...
  local what=$1 status=0
  shift
  fresh
  (cd "$scratch" && "$python" "$menus" "$@") >"$scratch/out" 2>&1 || status=$?
  ((status == 0)) || fail "$what ended with status $status: $(cat "$scratch/out")"
  converted || fail "$what did not convert each file into its folder: $(cat "$scratch/out")"
}
try "the desktop entry's action" desktop "$entry" 'Desktop Action extract-here' "${files[@]}"
[[ $(head -n 1 "$scratch/out") == "$program" ]] || fail "the desktop entry's action ran $(head -n 1 "$scratch/out")"
try "the KDE service menu" desktop "$menu" 'Desktop Action extract-here' "${files[@]}"
[[ $(head -n 1 "$scratch/out") == "$program" ]] || fail "the service menu ran $(head -n 1 "$scratch/out")"
try "the Nemo action" nemo "$action" "${files[@]}"
[[ $(head -n 1 "$scratch/out") == "$program" ]] || fail "the Nemo action ran $(head -n 1 "$scratch/out")"

if ! "$python" -c "import gi; gi.require_version('Nautilus', '4.0')" 2>/dev/null; then
  echo "SKIPPED: the Nautilus extension: no Nautilus 4.0 introspection data (gir1.2-nautilus-4.0)"
else
  LANG=ja_JP.UTF-8 LANGUAGE= LC_ALL= try "the Nautilus extension" nautilus "$extensions" "${files[@]}"
  [[ $(head -n 1 "$scratch/out") == 'ここに展開' ]] || fail "the Nautilus item reads: $(head -n 1 "$scratch/out")"
  printf 'text' >"$work/a/notes.txt"
  status=0
  LANG=C.UTF-8 "$python" "$menus" nautilus "$extensions" "$work/a/one.fx" "$work/a/notes.txt" >"$scratch/out" 2>&1 ||
    status=$?
  [[ ! -s $scratch/out && $status == 1 ]] || fail "a selection that is not all resource files got: $(cat "$scratch/out")"
  LANG=C.UTF-8 "$python" "$menus" nautilus "$extensions" "$work/a/one.fx" >"$scratch/out" 2>&1 || true
  [[ $(head -n 1 "$scratch/out") == 'Extract here' ]] || fail "the Nautilus item in English reads: $(cat "$scratch/out")"
fi
echo "extract here test passed"
