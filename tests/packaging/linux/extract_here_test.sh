#!/usr/bin/env bash
# "Extract here" and "repack here" for the file managers, installed into a scratch prefix
# whose path holds a space: the desktop entry's actions, the KDE service menu and the Nemo
# actions name the installed pellam, quoted as the Desktop Entry rules say, and pass
# validation; each of them, and the Nautilus extension loaded as nautilus-python loads
# it, runs pellam --extract-here on the files given, which converts each into its own
# folder, and pellam --repack-here, which makes each again from its edited output there
# and keeps the original as FILE.fx~.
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
repack_action=$prefix/share/nemo/actions/pellam-repack-here.nemo_action
extensions=$prefix/share/nautilus-python/extensions
[[ -x $program ]] || fail "no executable $program"
for file in "$menu" "$entry" "$action" "$repack_action" "$extensions/pellam-extract-here.py"; do
  [[ -f $file ]] || fail "not installed: $file"
done
[[ ! -e $prefix/libexec/pellam ]] || fail "the extract-here script of old is still installed"

# Each Exec line names the program in double quotes, ", $ and \ escaped, and \ doubled.
quoted='"'$(sed 's/[\\"`$]/\\\\&/g' <<<"$program")'"'
# Each action's group: its file, the group, the option it runs and the text it offers.
while IFS='|' read -r file group option text; do
  lines=$(sed -n "/^\[$group\]\$/,/^\[/p" "$file")
  grep -qxF "Exec=$quoted --$option %F" <<<"$lines" || fail "$file's $group runs: $(grep '^Exec=' <<<"$lines")"
  grep -qxF "Name[ja]=$text" <<<"$lines" || fail "$file's $group does not offer $text"
done <<ACTIONS
$entry|Desktop Action extract-here|extract-here|ここに展開
$entry|Desktop Action repack-here|repack-here|ここで再梱包
$menu|Desktop Action extract-here|extract-here|ここに展開
$menu|Desktop Action repack-here|repack-here|ここで再梱包
$action|Nemo Action|extract-here|ここに展開
$repack_action|Nemo Action|repack-here|ここで再梱包
ACTIONS
grep -qx 'MimeType=application/x-sorvath-resource;' "$menu" || fail "the service menu is not for resource files"
for file in "$menu" "$entry"; do
  grep -qx 'Actions=extract-here;repack-here;' "$file" || fail "$file lists the actions: $(grep '^Actions=' "$file")"
done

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
outputs=("$work/a/ONE.TXT" "$work/b c/TWO.TXT" "$work/b c/DASH.TXT")
mkdir "$scratch/originals"
for index in "${!files[@]}"; do cp "${files[$index]}" "$scratch/originals/$index"; done
converted() {
  [[ $(stat -c %s "$work/a/ONE.TXT" 2>/dev/null) == 100 && $(stat -c %s "$work/b c/TWO.TXT" 2>/dev/null) == 3000 &&
     $(stat -c %s "$work/b c/DASH.TXT" 2>/dev/null) == 20 ]]
}
# Each resource file made again: its original header, then its edited output; the
# original kept beside it as FILE.fx~.
repacked() {
  local index
  for index in "${!files[@]}"; do
    cmp -s "${files[$index]}" <(head -c 128 "$scratch/originals/$index"; cat "${outputs[$index]}") || return 1
    cmp -s "${files[$index]}~" "$scratch/originals/$index" || return 1
  done
}
# The resource files as they were, with no output or backup beside them; for a repack,
# each with an edited output of a size of its own.
fresh() { # extract|repack
  local index
  for index in "${!files[@]}"; do
    cp "$scratch/originals/$index" "${files[$index]}"
    rm -f "${outputs[$index]}" "${files[$index]}~"
    [[ $1 == repack ]] && head -c $((index * 1000 + 7)) /dev/urandom >"${outputs[$index]}"
  done
  return 0
}

# No display needed for a run that says nothing; a private runtime folder keeps Qt quiet.
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
python=/usr/bin/python3
try() { # WHAT extract|repack ARGUMENTS...
  local what=$1 kind=$2 status=0
  shift 2
  fresh "$kind"
  (cd "$scratch" && "$python" "$menus" "$@") >"$scratch/out" 2>&1 || status=$?
  ((status == 0)) || fail "$what ended with status $status: $(cat "$scratch/out")"
  if [[ $kind == extract ]]; then
    converted || fail "$what did not convert each file into its folder: $(cat "$scratch/out")"
  else
    repacked || fail "$what did not make each file again from its edited output: $(cat "$scratch/out")"
  fi
}
for kind in extract repack; do
  try "the desktop entry's $kind action" $kind desktop "$entry" "Desktop Action $kind-here" "${files[@]}"
  [[ $(head -n 1 "$scratch/out") == "$program" ]] || fail "the desktop entry's action ran $(head -n 1 "$scratch/out")"
  try "the KDE service menu's $kind action" $kind desktop "$menu" "Desktop Action $kind-here" "${files[@]}"
  [[ $(head -n 1 "$scratch/out") == "$program" ]] || fail "the service menu ran $(head -n 1 "$scratch/out")"
done
try "the Nemo action" extract nemo "$action" "${files[@]}"
[[ $(head -n 1 "$scratch/out") == "$program" ]] || fail "the Nemo action ran $(head -n 1 "$scratch/out")"
try "the Nemo repack action" repack nemo "$repack_action" "${files[@]}"
[[ $(head -n 1 "$scratch/out") == "$program" ]] || fail "the Nemo repack action ran $(head -n 1 "$scratch/out")"

if ! "$python" -c "import gi; gi.require_version('Nautilus', '4.0')" 2>/dev/null; then
  echo "SKIPPED: the Nautilus extension: no Nautilus 4.0 introspection data (gir1.2-nautilus-4.0)"
else
  LANG=ja_JP.UTF-8 LANGUAGE= LC_ALL= try "the Nautilus extension" extract nautilus "$extensions" extract-here \
    "${files[@]}"
  [[ $(head -n 2 "$scratch/out") == $'ここに展開\nここで再梱包' ]] ||
    fail "the Nautilus items read: $(head -n 2 "$scratch/out")"
  LANG=ja_JP.UTF-8 LANGUAGE= LC_ALL= try "the Nautilus repack item" repack nautilus "$extensions" repack-here \
    "${files[@]}"
  printf 'text' >"$work/a/notes.txt"
  status=0
  LANG=C.UTF-8 "$python" "$menus" nautilus "$extensions" extract-here "$work/a/one.fx" "$work/a/notes.txt" \
    >"$scratch/out" 2>&1 ||
    status=$?
  [[ ! -s $scratch/out && $status == 1 ]] || fail "a selection that is not all resource files got: $(cat "$scratch/out")"
  LANG=C.UTF-8 "$python" "$menus" nautilus "$extensions" none "$work/a/one.fx" >"$scratch/out" 2>&1 || true
  [[ $(cat "$scratch/out") == $'Extract here\nRepack here' ]] ||
    fail "the Nautilus items in English read: $(cat "$scratch/out")"
fi
echo "extract here and repack here test passed"
