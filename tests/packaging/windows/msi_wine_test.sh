#!/usr/bin/env bash
# The Windows installer under Wine, as an administrator and a user meet it, in a fresh
# prefix on a private Xvfb display:
#  1. msiexec /i … /qn installs it: the programs in Program Files, the Start-menu
#     shortcut, the product among the installed programs;
#  2. the registry holds the file type: .fx and its ProgID, the icon, the verbs and their
#     command lines, and the verbs' texts resolve to 開く, ここに展開 and ここで再梱包;
#  3. a .fx file started through the association opens the window with that file in its
#     name box (Alt+C converts it into the file's folder);
#  4. "extract here", run from its registered command line, converts into the file's
#     folder; two runs at once in one folder (Explorer starts one per selected file) both
#     convert; a file that cannot be converted brings up a box titled pellam;
#     "repack here", from its registered command line too, makes files of two folders again
#     from their edited outputs at once, keeping each original as FILE.fx~, and a file
#     whose edited output is missing is left as it was, with a box titled pellam;
#  5. a later version with the same upgrade code replaces this one, and this one cannot
#     then be installed over it;
#  6. msiexec /x … /qn leaves no file, shortcut or key of it.
# Usage: msi_wine_test.sh SOURCE-DIR BUILD-DIR VERSION SHELL-PROBE WITH-CONVERTER(ON|OFF) WORK-DIR
set -euo pipefail

source_dir=$(realpath "$1")
build=$(realpath "$2")
version=$3
probe=$(realpath "$4")
with_converter=$5
work_dir=$(realpath -m "$6")
msi=$build/dist/pellam-$version-x64.msi
files=$build/packaging/windows/files
title='Sorvath Resource<->Text Converter'

# A fresh prefix each run, so that nothing of an earlier run is found installed.
rm -rf "$work_dir/wineprefix"
source "$source_dir/tests/ui/win32/wine_session.sh" "$source_dir" "$work_dir" xdotool wixl msiinfo msibuild faketime iconv
# Wine's menu builder would write the shortcut's menu entries into the Linux user's home.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
[[ -f $msi ]] || fail "no $msi"

step() { echo "== $*"; }
windows_path() { winepath -w "$1" 2>/dev/null; }
drive_c=$WINEPREFIX/drive_c
install_dir=$drive_c/'Program Files'/pellam
install_dir_windows='C:\Program Files\pellam'

msiexec() { # LOG ARGUMENTS...
  local log=$1
  shift
  local status=0
  wine msiexec "$@" /l*v "$(windows_path "$log")" </dev/null >"$work/msiexec.out" 2>&1 || status=$?
  wineserver -w
  return $status
}

# One value of a key, as reg query prints it (in the console's code page 932): NAME is
# the value's name, or "" for the key's default value. Fails when there is none.
reg_value() { # KEY NAME
  local out=$work/reg.out
  if [[ -z $2 ]]; then
    wine reg query "$1" /ve </dev/null >"$out" 2>/dev/null || return 1
  else
    wine reg query "$1" /v "$2" </dev/null >"$out" 2>/dev/null || return 1
  fi
  iconv -f CP932 -t UTF-8 "$out" | tr -d '\r' | awk -F '    ' 'NF >= 4 && $1 == "" { print $4; found = 1 } END { exit !found }'
}
key_exists() { wine reg query "$1" </dev/null >/dev/null 2>&1; }
expect_value() { # KEY NAME EXPECTED
  local value
  value=$(reg_value "$1" "$2") || fail "no value ${2:-(default)} in $1"
  [[ $value == "$3" ]] || fail "$1 ${2:-(default)} is '$value', not '$3'"
}
indirect_text() { wine "$probe" text "$1" </dev/null 2>/dev/null | tr -d '\r'; }
product_code() { msiinfo export "$1" Property | tr -d '\r' | awk -F '\t' '$1 == "ProductCode" { print $2 }'; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
shortcuts() { find "$drive_c" -name 'Sorvath Resource Converter.lnk' 2>/dev/null; }

programs=(pellam.exe)
[[ $with_converter == ON ]] && programs+=(pellam-convert.exe pellam-extract-here.exe pellam-repack-here.exe)

# The first visible window named NAME (a regular expression), looked for up to a minute. A
# window that closes while xdotool walks the tree (Wine makes and drops windows of its own
# as a program starts) makes a search fail with BadWindow: the next round looks again.
visible_window() { # NAME
  local found
  for _ in $(seq 600); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [[ -n $found ]] &&
      { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

# Resource files: a 128-byte header with the stored name at offset 64, then the carried bytes.
resource() { # FILE STORED-NAME CARRIED
  { head -c 64 /dev/zero; printf '%s' "$2"; head -c $((64 - ${#2})) /dev/zero; printf '%s' "$3"; } >"$1"
}

step "1. msiexec /i $(basename "$msi") /qn"
msiexec "$work/install.log" /i "$(windows_path "$msi")" /qn || fail "the installation ended with status $?: $(tail -n 5 "$work/install.log" | iconv -f UTF-16LE -t UTF-8 2>/dev/null)"
for program in "${programs[@]}"; do
  cmp -s "$install_dir/$program" "$files/$program" || fail "$program is not installed in Program Files"
done
installed=$(cd "$install_dir" && ls | sort | tr '\n' ' ')
[[ $installed == "$(printf '%s\n' "${programs[@]}" | sort | tr '\n' ' ')" ]] || fail "Program Files\\pellam holds: $installed"
[[ -n $(shortcuts) ]] || fail "no Start-menu shortcut"
echo "shortcut: $(shortcuts | sed "s|^$drive_c/||")"
old_code=$(product_code "$msi")
expect_value "$uninstall_key\\$old_code" DisplayName pellam
expect_value "$uninstall_key\\$old_code" DisplayVersion "$version"

step "2. the file type in the registry"
expect_value 'HKCR\.fx' '' Pellam.Resource
expect_value 'HKCR\.fx' 'Content Type' application/x-sorvath-resource
expect_value 'HKCR\Pellam.Resource' '' 'Sorvath resource file'
expect_value 'HKCR\Pellam.Resource\DefaultIcon' '' "\"$install_dir_windows\\pellam.exe\",0"
expect_value 'HKCR\Pellam.Resource\shell\open\command' '' "\"$install_dir_windows\\pellam.exe\" \"%1\""
type_name=$(reg_value 'HKCR\Pellam.Resource' FriendlyTypeName) || fail "no FriendlyTypeName"
[[ $(indirect_text "$type_name") == 'Sorvath リソースファイル' ]] || fail "the type's name $type_name reads '$(indirect_text "$type_name")'"
open_text=$(reg_value 'HKCR\Pellam.Resource\shell\open' MUIVerb) || fail "the open verb has no text"
[[ $(indirect_text "$open_text") == 開く ]] || fail "the open verb $open_text reads '$(indirect_text "$open_text")'"
if [[ $with_converter == ON ]]; then
  extract_text=$(reg_value 'HKCR\Pellam.Resource\shell\extract' MUIVerb) || fail "the extract verb has no text"
  [[ $(indirect_text "$extract_text") == ここに展開 ]] ||
    fail "the extract verb $extract_text reads '$(indirect_text "$extract_text")'"
  expect_value 'HKCR\Pellam.Resource\shell\extract' MultiSelectModel Player
  expect_value 'HKCR\Pellam.Resource\shell\extract\command' '' "\"$install_dir_windows\\pellam-extract-here.exe\" \"%1\""
  repack_text=$(reg_value 'HKCR\Pellam.Resource\shell\repack' MUIVerb) || fail "the repack verb has no text"
  [[ $(indirect_text "$repack_text") == ここで再梱包 ]] ||
    fail "the repack verb $repack_text reads '$(indirect_text "$repack_text")'"
  expect_value 'HKCR\Pellam.Resource\shell\repack' MultiSelectModel Player
  expect_value 'HKCR\Pellam.Resource\shell\repack\command' '' "\"$install_dir_windows\\pellam-repack-here.exe\" \"%1\""
fi

step "3. a .fx file opened through the association"
carried='The quick brown fox jumps over the lazy dog; 0123456789ABCDEF'
printf '%s' "$carried" >"$work/expected"
mkdir -p "$work/opened"
resource "$work/opened/game.fx" OPENED.TXT "$carried"
wine cmd /c start '""' "$(windows_path "$work/opened/game.fx")" </dev/null >"$work/start.out" 2>&1 ||
  fail "start ended with status $?: $(cat "$work/start.out")"
window=$(visible_window "^${title}\$") ||
  fail "start opened no window titled '$title'"
# On a loaded machine the first key can reach the window before it takes input: Alt+C
# again converts the same file again, which changes nothing.
converted=no
for _ in 1 2 3; do
  xdotool windowfocus --sync "$window" key alt+c
  if wait_until 10 same_bytes "$work/opened/OPENED.TXT" "$work/expected"; then converted=yes; break; fi
done
[[ $converted == yes ]] || fail "the window opened through the association did not convert game.fx into its folder"
xdotool key alt+F4
wait_until 30 eval '! xdotool search --onlyvisible --name "^${title}\$" >/dev/null' || fail "the window did not close"

if [[ $with_converter == ON ]]; then
  step "4. extract here, from the registered command line"
  command_line=$(reg_value 'HKCR\Pellam.Resource\shell\extract\command' '')
  [[ $command_line =~ ^\"([^\"]+)\"\ \"%1\"$ ]] || fail "the command line is not \"PROGRAM\" \"%1\": $command_line"
  launcher=${BASH_REMATCH[1]}
  extract_here() { wine "$launcher" "$(windows_path "$1")" </dev/null >/dev/null 2>&1; }
  mkdir -p "$work/extract" "$work/many"
  resource "$work/extract/one.fx" ONE.TXT "$carried"
  extract_here "$work/extract/one.fx" || fail "extract here ended with status $?"
  same_bytes "$work/extract/ONE.TXT" "$work/expected" || fail "extract here wrote no ONE.TXT into the file's folder"
  # Two selected files, one run each, at once: the second waits for the folder.
  big_size=$((64 << 20))
  { head -c 64 /dev/zero; printf 'BIG.BIN'; head -c 57 /dev/zero; head -c "$big_size" /dev/zero; } >"$work/many/big.fx"
  resource "$work/many/small.fx" SMALL.TXT "$carried"
  extract_here "$work/many/big.fx" &
  first=$!
  extract_here "$work/many/small.fx" || fail "the second run ended with status $?"
  wait "$first" || fail "the first run ended with status $?"
  [[ $(stat -c %s "$work/many/BIG.BIN") == "$big_size" ]] || fail "BIG.BIN is not complete"
  same_bytes "$work/many/SMALL.TXT" "$work/expected" || fail "SMALL.TXT was not written"
  # A file too short to hold a header: the run ends with a box titled pellam, and status 1.
  printf 'short' >"$work/extract/short.fx"
  extract_here "$work/extract/short.fx" &
  failing=$!
  box=$(visible_window '^pellam$') ||
    fail "a failed extraction showed no box titled pellam"
  xdotool windowfocus --sync "$box" key Return
  status=0
  wait "$failing" || status=$?
  ((status == 1)) || fail "a failed extraction ended with status $status, not 1"

  step "4. repack here, from the registered command line"
  command_line=$(reg_value 'HKCR\Pellam.Resource\shell\repack\command' '')
  [[ $command_line =~ ^\"([^\"]+)\"\ \"%1\"$ ]] || fail "the command line is not \"PROGRAM\" \"%1\": $command_line"
  repacker=${BASH_REMATCH[1]}
  repack_here() { wine "$repacker" "$(windows_path "$1")" </dev/null >/dev/null 2>&1; }
  # The outputs that extract here wrote above, edited, go back into their resource files:
  # one of each folder, each run started on its own at once, as Explorer starts them.
  cp "$work/extract/one.fx" "$work/one.original"
  cp "$work/many/small.fx" "$work/small.original"
  printf 'ONE, edited' >"$work/extract/ONE.TXT"
  printf 'SMALL, edited at more length' >"$work/many/SMALL.TXT"
  repack_here "$work/extract/one.fx" &
  first=$!
  repack_here "$work/many/small.fx" || fail "repacking small.fx ended with status $?"
  wait "$first" || fail "repacking one.fx ended with status $?"
  for name in extract/one many/small; do
    original=$work/$(basename "$name").original
    edited=$work/$(dirname "$name")/$(basename "$name" | tr '[:lower:]' '[:upper:]').TXT
    cmp -s "$work/$name.fx" <(head -c 128 "$original"; cat "$edited") ||
      fail "$name.fx was not made again from its edited output"
    cmp -s "$work/$name.fx~" "$original" || fail "$name.fx~ does not hold the original"
  done
  # A file whose edited output is not there: a box titled pellam, status 1, the file as it was.
  resource "$work/extract/lone.fx" LONE.TXT "$carried"
  cp "$work/extract/lone.fx" "$work/lone.original"
  repack_here "$work/extract/lone.fx" &
  failing=$!
  box=$(visible_window '^pellam$') || fail "a failed repack showed no box titled pellam"
  xdotool windowfocus --sync "$box" key Return
  status=0
  wait "$failing" || status=$?
  ((status == 1)) || fail "a failed repack ended with status $status, not 1"
  cmp -s "$work/extract/lone.fx" "$work/lone.original" && [[ ! -e $work/extract/lone.fx~ ]] ||
    fail "a failed repack changed lone.fx"
fi

step "5. a later version replaces this one"
IFS=. read -r -a parts <<<"$version"
if ((${#parts[@]} < 3)); then parts+=(1); else parts[-1]=$((parts[-1] + 1)); fi
newer=$(IFS=.; echo "${parts[*]}")
newer_msi=$work/pellam-$newer-x64.msi
converter=no
[[ $with_converter == ON ]] && converter=yes
# Made as the build makes the installer, so that the later version's product code is
# named from its version as the build names it.
(cd "$build/packaging/windows" && cmake -DWIXL="$(command -v wixl)" -DMSIBUILD="$(command -v msibuild)" \
  -DMSIINFO="$(command -v msiinfo)" -DFAKETIME="$(command -v faketime)" \
  -DWXS="$source_dir/packaging/windows/pellam.wxs" -DMSI="$newer_msi" -DVERSION="$newer" -DCONVERTER=$converter \
  -DDIST=files -DICON=files/pellam.ico -DSOURCE_DIR="$source_dir" \
  -P "$source_dir/packaging/windows/make_msi.cmake") >"$work/wixl.out" 2>&1 ||
  fail "wixl could not build version $newer: $(cat "$work/wixl.out")"
msiexec "$work/upgrade.log" /i "$(windows_path "$newer_msi")" /qn || fail "the upgrade to $newer ended with status $?"
new_code=$(product_code "$newer_msi")
[[ $new_code != "$old_code" ]] || fail "version $newer has the product code of $version"
! key_exists "$uninstall_key\\$old_code" || fail "version $version is still installed beside $newer"
expect_value "$uninstall_key\\$new_code" DisplayVersion "$newer"
for program in "${programs[@]}"; do
  [[ -f $install_dir/$program ]] || fail "$program is gone after the upgrade"
done
expect_value 'HKCR\.fx' '' Pellam.Resource
[[ $(shortcuts | wc -l) == 1 ]] || fail "the upgrade left $(shortcuts | wc -l) shortcuts"
status=0
msiexec "$work/downgrade.log" /i "$(windows_path "$msi")" /qn || status=$?
((status != 0)) || fail "version $version installed over $newer"
expect_value "$uninstall_key\\$new_code" DisplayVersion "$newer"
! key_exists "$uninstall_key\\$old_code" || fail "version $version was installed over $newer"
echo "installing $version over $newer was refused with status $status"

step "6. msiexec /x pellam-$newer-x64.msi /qn"
msiexec "$work/uninstall.log" /x "$(windows_path "$newer_msi")" /qn || fail "the uninstallation ended with status $?"
[[ ! -e $install_dir ]] || fail "Program Files\\pellam is left: $(ls "$install_dir")"
[[ -z $(shortcuts) ]] || fail "the shortcut is left: $(shortcuts)"
for key in 'HKCR\.fx' 'HKCR\Pellam.Resource' "$uninstall_key\\$new_code"; do
  ! key_exists "$key" || fail "$key is left"
done
echo "installer test passed: $(basename "$msi"), upgraded to $newer and removed"
