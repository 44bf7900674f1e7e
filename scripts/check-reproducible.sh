#!/usr/bin/env bash
# Builds the packages twice from this tree and compares them byte for byte:
#   scripts/check-reproducible.sh deb|windows WORK-DIR [JOBS]
# deb: the Debian package, as make package makes it; windows: the zip and the MSI, as
# make windows makes them (without the tests, which they do not carry).
# Both builds take the same files, those git knows of as they lie in the tree (changes not
# yet committed too), and the same SOURCE_DATE_EPOCH, the time of the last commit. They
# differ in what two builders' machines may: the folder and its depth, the time (the second
# runs a year and a week ahead through faketime), the locale, the time zone, the umask, the
# user (the second is nobody, when this runs as root), HOME, the files' times and the
# number of jobs. The packages stay in WORK-DIR/first and WORK-DIR/second with their
# SHA-256 digests; when they differ, diffoscope says where (in WORK-DIR/diffoscope-NAME.txt;
# for an MSI also its summary and tables, in WORK-DIR/msi-NAME.txt), and the check fails.
set -euo pipefail

usage="usage: check-reproducible.sh deb|windows WORK-DIR [JOBS]"
kind=${1:?$usage}
work=${2:?$usage}
jobs=${3:-$(nproc)}
[[ $kind == deb || $kind == windows ]] || { echo "check-reproducible.sh: no such package kind: $kind" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in faketime diffoscope cmp sha256sum localedef; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done

# The copies hold no .git: they are given the time that a checkout of this commit takes.
# A tree without git (an unpacked archive) leaves it unset, and both builds take the
# release date.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || true)}
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
# The second build's user must reach its folder below this one.
chmod 755 "$work"

# A second locale beside C.UTF-8, made here so that the system needs none installed:
# French sorts and writes numbers unlike C.
locales=$work/locale
mkdir -p "$locales"
# localedef warns about a few characters of the charmap; the locale is made anyway.
localedef -i fr_FR -f UTF-8 "$locales/fr_FR.UTF-8" 2>/dev/null || [[ -d $locales/fr_FR.UTF-8 ]] ||
  fail "localedef could not make fr_FR.UTF-8"

# Copies the tree's files into FOLDER as a fresh checkout under the build's umask would
# have them: modes from that umask, times of the copy.
copy_tree() {
  mkdir -p "$1"
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf -) | tar -xf - --no-same-permissions --touch -C "$1"
}

# The second build runs as another user when this runs as root: nobody, who then owns its
# folder and HOME (and reaches them if every folder above the work folder lets it through).
other_user=()
if ((EUID == 0)) && command -v setpriv >/dev/null && getent passwd nobody >/dev/null; then
  other_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi

# Runs the command in FOLDER, as a user, under a umask and an environment, with the clock
# moved on by CLOCK (faketime's offset: +0 for the true time), with JOBS jobs:
#   build NAME FOLDER UMASK JOBS CLOCK USER-PREFIX... -- ENVIRONMENT...
# The first line of its log says how it ran, as seen from inside.
build() {
  local name=$1 folder=$2 mask=$3 build_jobs=$4 clock=$5
  shift 5
  local as_user=()
  while [[ $1 != -- ]]; do as_user+=("$1"); shift; done
  shift
  local home=$work/$name-home
  (
    umask "$mask"
    mkdir -p "$home"
    copy_tree "$folder"
    if ((${#as_user[@]} > 0)); then
      chown -R "$("${as_user[@]}" id -u):$("${as_user[@]}" id -g)" "$work/tree-$name" "$home"
    fi
    cd "$folder"
    "${as_user[@]}" env -u LANGUAGE -u LC_ALL -u LANG -u TZ -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
      -u SOURCE_DATE_EPOCH ${epoch:+SOURCE_DATE_EPOCH="$epoch"} \
      HOME="$home" USER="$("${as_user[@]}" id -un)" LOCPATH="$locales" JOBS="$build_jobs" "$@" \
      faketime -f "$clock" bash -c 'echo "as $(id -un), umask $(umask), $(date "+%F %T %Z"), $LC_ALL, $JOBS jobs, in $PWD"
        exec "$@"' build "${command[@]}"
  ) >"$work/$name.log" 2>&1 || fail "the $name build failed (its log: $work/$name.log): $(tail -n 20 "$work/$name.log")"
  echo "the $name build: $(head -n 1 "$work/$name.log")"
}

case $kind in
  deb)
    products=(build-release/pellam_*_amd64.deb)
    command=(make --no-print-directory package)
    ;;
  windows)
    products=(build-windows/dist/pellam-*-win64.zip build-windows/dist/pellam-*-x64.msi)
    # make windows but for the tests, which the Windows build would compile first.
    command=(bash -c 'make --no-print-directory deps-windows &&
      cmake -S . -B build-windows -G Ninja -DPELLAM_WERROR=ON -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
      cmake --build build-windows -j "$JOBS" --target windows_dist windows_msi')
    ;;
esac

first=$work/tree-first/pellam
second=$work/tree-second/a/longer/path/pellam-tree
# The second user must be able to reach its folder from the root; when some folder above
# the work folder stops it, the second build runs as this user.
if ((${#other_user[@]} > 0)) && ! "${other_user[@]}" test -x "$work"; then
  echo "SKIPPED: nobody cannot reach $work: both builds run as $(id -un)"
  other_user=()
fi
build first "$first" 022 "$jobs" +0 -- LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC
build second "$second" 077 "$(((jobs + 1) / 2))" +373d "${other_user[@]}" -- \
  LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 LANGUAGE=fr TZ=Pacific/Kiritimati

# Only the packages are kept: the trees and their builds are large.
mkdir -p "$work/first" "$work/second"
for pattern in "${products[@]}"; do
  one=$(compgen -G "$first/$pattern") || fail "the first build made no $pattern"
  other=$(compgen -G "$second/$pattern") || fail "the second build made no $pattern"
  cp "$one" "$work/first/"
  cp "$other" "$work/second/"
done
rm -rf "$work/tree-first" "$work/tree-second"

# What two MSIs hold, side by side: diffoscope sees an MSI as bytes alone.
msi_contents() {
  msiinfo suminfo "$1"
  local table
  for table in $(msiinfo tables "$1" | LC_ALL=C sort); do
    echo "== $table"
    msiinfo export "$1" "$table"
  done
  echo "== streams"
  msiinfo streams "$1" | LC_ALL=C sort
}

status=0
cd "$work"
for one in first/*; do
  name=$(basename "$one")
  [[ -f second/$name ]] || fail "the second build made no $name: $(ls second)"
  sha256sum "$one" "second/$name"
  if ! cmp -s "$one" "second/$name"; then
    status=1
    echo "FAIL: the two builds of $name differ" >&2
    if [[ $name == *.msi ]]; then
      diff <(msi_contents "$one") <(msi_contents "second/$name") >"msi-$name.txt" || true
      echo "What the two installers hold differs in:" >&2
      head -n 40 "msi-$name.txt" >&2
    fi
  fi
  # Identical files need no diffoscope; it runs anyway, as a second opinion that must say
  # nothing either.
  if diffoscope --text "diffoscope-$name.txt" "$one" "second/$name" >/dev/null 2>&1; then
    echo "diffoscope: no difference in $name"
  else
    status=1
    echo "FAIL: diffoscope finds $name differ:" >&2
    head -n 60 "diffoscope-$name.txt" >&2
  fi
done
exit "$status"
