#!/usr/bin/env bash
# Installs the Debian package as a user would, with apt-get, into a fresh Debian 12 made by
# debootstrap, and checks there that its dependencies came in, that .fx files get their
# type and pellam as their program, that both programs run and "extract here" converts,
# and that apt-get purge leaves none of the package's files and takes the type back out of
# the MIME database.
#
# The base system is made once and kept in a cache folder (PELLAM_CHROOT_CACHE, by default
# ~/.cache/pellam/chroot), with the downloaded packages; each run works on an overlay over
# it, so it starts from the same clean system. Needs root, debootstrap and the network to
# the mirror that this machine's apt uses; without them it is skipped (status 77).
# Usage: chroot_install_test.sh BUILD-DIR VERSION WITH-CONVERTER(ON|OFF)
set -euo pipefail

build=$(realpath "$1")
version=$2
with_converter=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }

((EUID == 0)) || skip "debootstrap, chroot and mounts need root"
command -v debootstrap >/dev/null || skip "debootstrap is missing (scripts/install-deps.sh installs it)"
grep -qw overlay /proc/filesystems || modprobe overlay 2>/dev/null || skip "no overlay file system"

# The mirror that apt here uses for bookworm: deb822 sources first, then one-line lists.
mirror() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      { uris = ""; suites = ""
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^URIs:/) { uris = $i; sub(/^URIs:[ \t]*/, "", uris) }
          if ($i ~ /^Suites:/) { suites = " " $i " " }
        }
        if (suites ~ / bookworm / && uris != "") { split(uris, u, " "); print u[1]; exit } }' "$file"
  done
  { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
    awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { if ($(i + 1) == "bookworm") print $i; break } }'
}
mirror=$(mirror | head -n 1 || true)
[[ -n $mirror ]] || skip "this machine's apt names no mirror for bookworm"

cache=${PELLAM_CHROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pellam/chroot}
base=$cache/bookworm
archives=$cache/archives
mkdir -p "$cache" "$archives/partial"

# Made once, under a lock so that two runs at once make it once. Besides the minimal
# system, the desktop's file-type tools that the checks use: xdg-utils, and the
# shared-mime-info reader through which xdg-mime answers without a running desktop.
exec 9>"$cache/lock"
flock 9
if [[ ! -e $base/.pellam-ready ]]; then
  rm -rf "$base"
  echo "Making a Debian 12 system in $base from $mirror"
  debootstrap --variant=minbase --cache-dir="$archives" bookworm "$base" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    skip "debootstrap could not make the system: $(tail -n 3 "$cache/debootstrap.log")"
  chroot "$base" apt-get clean
  cp /etc/resolv.conf "$base/etc/resolv.conf"
  mount -t proc proc "$base/proc"
  if ! DEBIAN_FRONTEND=noninteractive chroot "$base" apt-get install -y -q --no-install-recommends \
    xdg-utils libfile-mimeinfo-perl >"$cache/tools.log" 2>&1; then
    umount "$base/proc"
    fail "the desktop tools did not install: $(tail -n 3 "$cache/tools.log")"
  fi
  umount "$base/proc"
  chroot "$base" apt-get clean
  touch "$base/.pellam-ready"
fi
flock -u 9

work=$(mktemp -d)
root=$work/root
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mount_on() { # TARGET MOUNT-ARGUMENTS...
  local target=$1
  shift
  mount "$@" "$target"
  mounted+=("$target")
}

# An install from the build folder writes its installed entries there: one at a time.
flock "$build/install.lock" cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$work/out/pellam_${version}_amd64.deb
[[ -f $deb ]] || fail "cpack made no pellam_${version}_amd64.deb"

mkdir -p "$work/upper" "$work/overlay-work" "$root"
mount_on "$root" -t overlay overlay -o "lowerdir=$base,upperdir=$work/upper,workdir=$work/overlay-work"
mount_on "$root/proc" -t proc proc
mount_on "$root/dev" --bind /dev
mount_on "$root/dev/pts" --bind /dev/pts
# The packages downloaded by earlier runs, in a folder of this run's own: apt locks the
# folder it downloads into, and runs at once must not wait for each other.
mkdir -p "$work/archives/partial"
find "$archives" -maxdepth 1 -name '*.deb' -exec cp -l -t "$work/archives" {} + 2>/dev/null ||
  find "$archives" -maxdepth 1 -name '*.deb' -exec cp -t "$work/archives" {} +
mount_on "$root/var/cache/apt/archives" --bind "$work/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

in_root apt-get update -q >"$work/update.log" 2>&1 || fail "apt-get update: $(tail -n 3 "$work/update.log")"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" \
  >"$work/install.log" 2>&1 || fail "apt-get install: $(tail -n 5 "$work/install.log")"
# What this run downloaded is kept for the next runs.
(flock 8 && cp -n "$work/archives/"*.deb "$archives/" 2>/dev/null || true) 8>"$cache/archives.lock"
echo "installed with $(grep -c '^Setting up ' "$work/install.log") packages set up"

installed() { [[ $(in_root dpkg-query -W -f='${Status}' "$1" 2>/dev/null) == "install ok installed" ]]; }
for package in pellam libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 qt6-translations-l10n; do
  installed "$package" || fail "$package is not installed"
done
installed fonts-ipafont-gothic || in_root dpkg-query -W -f='${Provides}\n' 2>/dev/null | grep -qw fonts-japanese-gothic ||
  fail "no Japanese font came in"

touch "$root/tmp/x.fx"
type=$(in_root sh -c 'cd /tmp && xdg-mime query filetype x.fx')
[[ $type == application/x-sorvath-resource ]] || fail "xdg-mime query filetype x.fx: $type"
default=$(in_root xdg-mime query default application/x-sorvath-resource)
[[ $default == pellam.desktop ]] || fail "xdg-mime query default: $default"

[[ $(in_root pellam --version) == "pellam $version" ]] || fail "pellam --version: $(in_root pellam --version 2>&1)"
if [[ $with_converter == ON ]]; then
  in_root pellam-convert --version | grep -qF "$version" ||
    fail "pellam-convert --version: $(in_root pellam-convert --version 2>&1)"
fi
# "Extract here" as the file managers run it, from the installed service menu's action; a
# run that converts every file needs no display.
action=$(sed -n 's/^Exec=\(.* --extract-here\) %F$/\1/p' "$root/usr/share/kio/servicemenus/pellam-extract-here.desktop")
mkdir -p "$root/tmp/extract"
{ head -c 64 /dev/zero; printf 'OUT.TXT'; head -c 57 /dev/zero; printf 'carried bytes'; } >"$root/tmp/extract/in.fx"
# shellcheck disable=SC2086  # the action is a program and its option
in_root env QT_QPA_PLATFORM=offscreen $action /tmp/extract/in.fx || fail "$action ended with status $?"
[[ $(cat "$root/tmp/extract/OUT.TXT" 2>/dev/null) == 'carried bytes' ]] || fail "$action wrote no OUT.TXT beside in.fx"
# "Repack here" from the same menu makes in.fx again from the edited OUT.TXT, keeping in.fx~.
repack=$(sed -n 's/^Exec=\(.* --repack-here\) %F$/\1/p' "$root/usr/share/kio/servicemenus/pellam-extract-here.desktop")
cp "$root/tmp/extract/in.fx" "$work/in.fx"
printf 'edited bytes' >"$root/tmp/extract/OUT.TXT"
# shellcheck disable=SC2086  # the action is a program and its option
in_root env QT_QPA_PLATFORM=offscreen $repack /tmp/extract/in.fx || fail "$repack ended with status $?"
[[ $(tail -c +129 "$root/tmp/extract/in.fx") == 'edited bytes' ]] || fail "$repack did not make in.fx from OUT.TXT"
cmp -s "$root/tmp/extract/in.fx~" "$work/in.fx" || fail "$repack kept no backup in.fx~"

mapfile -t files < <(in_root dpkg -L pellam | while read -r path; do [[ -f $root$path ]] && echo "$path"; done)
((${#files[@]} > 5)) || fail "dpkg lists only ${#files[@]} files of pellam"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q pellam >"$work/purge.log" 2>&1 ||
  fail "apt-get purge: $(tail -n 5 "$work/purge.log")"
! installed pellam || fail "pellam is still installed after the purge"
for path in "${files[@]}"; do
  [[ ! -e $root$path ]] || fail "$path is left after apt-get purge"
done
for path in /usr/share/doc/pellam /usr/libexec/pellam; do
  [[ ! -e $root$path ]] || fail "$path is left after apt-get purge"
done
type=$(in_root sh -c 'cd /tmp && xdg-mime query filetype x.fx')
[[ $type != application/x-sorvath-resource ]] || fail "the MIME database still knows the type after the purge"
echo "chroot install test passed: ${#files[@]} files installed and purged"
