#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmark need, and only
# those that are missing. Runs apt-get as root, or through sudo for another user.
set -euo pipefail

packages=(
  cmake make g++ pkg-config ninja-build
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-translations-l10n libxkbcommon-dev fonts-ipafont-gothic
  desktop-file-utils appstream shared-mime-info
  xvfb xauth xdotool x11-utils x11-apps netpbm libx11-dev openbox
  exfatprogs exfat-fuse clang libclang-rt-14-dev clang-tidy clang-format
  fuse3 libfuse3-dev sshfs openssh-server openssh-client
  qt6-svg-dev dpkg-dev file lintian debootstrap
  bash-completion zsh fish
  python3-gi gir1.2-nautilus-4.0
  at-spi2-core python3-pyatspi dbus dbus-daemon python3-dbus python3-dbusmock
  faketime diffoscope-minimal
)
# `install-deps.sh coverage`: llvm-cov and llvm-profdata as well, for make coverage.
if [[ "${1:-}" == coverage ]]; then
  packages+=(llvm-14)
fi
# `install-deps.sh windows`: what the Windows build and its runs under Wine need instead.
if [[ "${1:-}" == windows ]]; then
  packages=(
    cmake make ninja-build g++-mingw-w64-x86-64-posix libgtest-dev
    wine wine64 fonts-wine locales zip fonts-ipafont-gothic xvfb xauth xdotool x11-utils x11-apps netpbm
    msitools wixl g++ libx11-dev openbox
    faketime diffoscope-minimal
  )
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

as_root=()
if ((EUID != 0)); then
  command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi

# Another install may hold the package database (a second build, the system's own
# updates): wait for it instead of failing.
wait_for_lock=(-o DPkg::Lock::Timeout=600)
# The mount tests start an sshd of their own on 127.0.0.1; openssh-server must not leave
# the system's own sshd running, or enabled at boot, on a machine that had none. While
# this install runs, a policy-rc.d that says "no" keeps every package's service from
# starting (the way Debian installs into chroots and containers).
guard=
if [[ ! -e /usr/sbin/policy-rc.d ]]; then
  guard=/usr/sbin/policy-rc.d
  printf '#!/bin/sh\n# pellam install-deps: no service starts during this install\nexit 101\n' |
    "${as_root[@]}" tee "$guard" >/dev/null
  "${as_root[@]}" chmod 755 "$guard"
  trap '"${as_root[@]}" rm -f "$guard"' EXIT
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get "${wait_for_lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get "${wait_for_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
if [[ " ${missing[*]} " == *" openssh-server "* ]] && command -v systemctl >/dev/null &&
   [[ -d /run/systemd/system ]]; then
  "${as_root[@]}" systemctl disable --quiet ssh.service 2>/dev/null || true
fi
