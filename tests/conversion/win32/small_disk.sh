#!/usr/bin/env bash
# Mounts (or unmounts) a 64 KiB tmpfs as drive T: of a Windows build folder's Wine prefix,
# for the tests of a full disk. Without root the disk is not made and those tests skip.
#   small_disk.sh mount|unmount BUILD
set -euo pipefail

action=${1:?usage: $0 mount|unmount BUILD}
build=$(realpath "${2:?usage: $0 mount|unmount BUILD}")
scripts=$(dirname "$(realpath "$0")")/../../../scripts
disk=$build/small-disk
drive=$build/wineprefix/dosdevices/t:

case $action in
mount)
  "$scripts/wine-prefix.sh" "$build"
  mkdir -p "$disk"
  mountpoint -q "$disk" || mount -t tmpfs -o size=64k,mode=0777 pellam-small-disk "$disk" 2>/dev/null ||
    { echo "cannot mount a tmpfs at $disk: the full-disk tests will skip"; exit 0; }
  ln -sfn "$disk" "$drive"
  ;;
unmount)
  rm -f "$drive"
  # Lazily: a Wine server that still holds a handle there must not fail the run.
  if mountpoint -q "$disk"; then umount -l "$disk"; fi
  ;;
esac
