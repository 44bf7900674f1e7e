#!/usr/bin/env bash
# Makes the Wine prefix of a Windows build folder, once: BUILD/wineprefix, with the
# Marlett font for the caption buttons, the form's font and the system's Japanese UI font
# mapped onto IPA P Gothic, and a Japanese locale in BUILD/locale so that Wine's ANSI code
# page is 932.
#   scripts/wine-prefix.sh BUILD
# Quick when the prefix is ready; safe to run from several processes at once. A prefix
# made by another version of this script is made again.
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD}")
prefix=$build/wineprefix
ready=$prefix/.pellam-ready
version=$(sha1sum <"$0" | cut -d' ' -f1)
is_ready() { [[ -e $ready && $(cat "$ready") == "$version" ]]; }
is_ready && exit 0

mkdir -p "$build"
exec 9>"$build/wineprefix.lock"
flock 9
is_ready && exit 0

locale_dir=$build/locale
if [[ ! -d $locale_dir/ja_JP.UTF-8 ]]; then
  mkdir -p "$locale_dir"
  # localedef warns about a few characters of the UTF-8 charmap; the locale is made anyway.
  localedef -i ja_JP -f UTF-8 "$locale_dir/ja_JP.UTF-8" 2>/dev/null || [[ -d $locale_dir/ja_JP.UTF-8 ]]
fi

source "$(dirname "$0")/wine-env.sh" "$build" ja_JP.UTF-8
unset DISPLAY WAYLAND_DISPLAY

rm -rf "$prefix"
echo "Making the Wine prefix $prefix"
wineboot -i >/dev/null 2>&1
wineserver -w

fonts=$prefix/drive_c/windows/Fonts
mkdir -p "$fonts"
cp /usr/share/wine/fonts/marlett.ttf "$fonts/"

# regedit reads version 5 files as UTF-16 with a byte order mark. The system's status-bar
# and dialog font, "MS Shell Dlg", stands for "MS UI Gothic" under a Japanese locale; left
# to itself, Wine takes the fixed-width IPA Gothic for it.
replacements=$build/font-replacements.reg
{
  printf '\xff\xfe'
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
    '"ＭＳ Ｐゴシック"="IPAPGothic"' '"MS UI Gothic"="IPAPGothic"' '' | iconv -f UTF-8 -t UTF-16LE
} >"$replacements"
wine regedit /S "$(winepath -w "$replacements" 2>/dev/null)" >/dev/null 2>&1
wineserver -w

echo "$version" >"$ready"
