#!/usr/bin/env bash
# Runs the fuzz target of a fuzz build in one of three ways:
#   scripts/run-fuzz.sh BUILD replay RUNS     RUNS inputs: every seed once, then inputs mutated
#                                              from them with a fixed seed, in a scratch corpus:
#                                              the same inputs on every run (make test)
#   scripts/run-fuzz.sh BUILD search SECONDS  a search for SECONDS that keeps what it finds
#                                              in BUILD/fuzz-corpus for the next search
#                                              (make fuzz)
#   scripts/run-fuzz.sh BUILD run INPUT...    each INPUT once, its output on the terminal: to
#                                              look at an input that BUILD/fuzz-crashes kept
# The seeds are the inputs that tests/fuzz/make_seeds.cpp writes. A failing input is left in
# BUILD/fuzz-crashes; an input worth keeping for every run belongs in make_seeds.cpp.
#
# Inputs may ask for a folder that folds letter case. As root, with /dev/fuse, losetup,
# mkfs.exfat and mount.exfat-fuse, this script makes a small exFAT image, mounts it through
# FUSE as a desktop mounts a USB stick, and hands the target a folder there; it unmounts
# and deletes it at the end. Otherwise it says why not, and every input runs in the plain
# scratch folder.
#
# With PELLAM_FUZZ_KEEP_GOING set (scripts/coverage.sh sets it), a replay goes on past an
# input that breaks the target's rules, and fails at the end, naming each rule broken.
set -euo pipefail

usage="usage: run-fuzz.sh BUILD replay RUNS | run-fuzz.sh BUILD search SECONDS | run-fuzz.sh BUILD run INPUT..."
build=${1:?$usage}
mode=${2:?$usage}
amount=${3:?$usage}
build=$(cd "$build" && pwd)  # the fuzzer works in a folder of its own, so paths are absolute
fuzz_target=$build/tests/fuzz/resource_fuzz

work=$(mktemp -d)
stick_device=
stick_mounted=
cleanup() {
  # The file system may still be busy with the target's last calls for a moment: a few
  # tries, then a lazy unmount, which lets go of it once nothing uses it.
  if [[ -n $stick_mounted ]]; then
    local try
    for try in 1 2 3 4 5; do
      umount "$work/stick" 2>/dev/null && break
      sleep 0.2
    done
    if mountpoint -q "$work/stick"; then
      umount -l "$work/stick" 2>/dev/null || true
    fi
  fi
  if [[ -n $stick_device ]]; then
    losetup -d "$stick_device" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Why no exFAT stick can be mounted here; nothing when it can.
why_no_stick() {
  if ((EUID != 0)); then
    echo "not root"
    return
  fi
  [[ -e /dev/fuse ]] || { echo "no /dev/fuse"; return; }
  local tool
  for tool in losetup mkfs.exfat mount.exfat-fuse; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed"; return; }
  done
}

why=$(why_no_stick)
if [[ -z $why ]]; then
  # The kernel keeps no name or attributes of the stick's files for later: exFAT through
  # FUSE gives each spelling of a name a node of its own, and a length or a name kept for
  # one spelling goes stale when the file is written or removed through another. (The
  # pages that the kernel keeps, the target lets go of itself before it reads a file.)
  truncate -s 32M "$work/stick.img"
  mkdir "$work/stick"
  if mkfs.exfat "$work/stick.img" >/dev/null 2>&1 &&
     stick_device=$(losetup -f --show "$work/stick.img" 2>/dev/null) &&
     mount.exfat-fuse -o quiet,attr_timeout=0,entry_timeout=0,negative_timeout=0 "$stick_device" "$work/stick" >/dev/null 2>&1; then
    stick_mounted=yes
    export PELLAM_FUZZ_CASE_FOLDING_FOLDER=$work/stick
  else
    why="the exFAT image could not be made or mounted"
  fi
fi
if [[ -n $why ]]; then
  echo "run-fuzz.sh: $why, so no exFAT folder: every input runs in the plain scratch folder"
fi

if [[ $mode == run ]]; then
  shift 2
  "$fuzz_target" "$@"
  exit
fi

crashes=$build/fuzz-crashes
mkdir -p "$crashes"
case $mode in
  replay)
    corpus=$work/corpus
    limits=(-seed=1 -runs="$amount")
    what="the seeds, then inputs mutated from them with a fixed seed"
    ;;
  search)
    corpus=$build/fuzz-corpus
    limits=(-max_total_time="$amount")
    what="inputs in $amount s"
    ;;
  *)
    echo "$usage" >&2
    exit 2
    ;;
esac
mkdir -p "$corpus"
# In a build measured for coverage, only the target's runs count, not the seeds' writer.
LLVM_PROFILE_FILE=/dev/null "$build/tests/fuzz/make_fuzz_seeds" "$corpus"

log=$build/fuzz.log
if ! "$fuzz_target" "${limits[@]}" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "run-fuzz.sh: the fuzz target failed; the input is in $crashes, the log in $log" >&2
  exit 1
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
if grep -q '^resource_fuzz: broken by' "$log"; then
  grep '^resource_fuzz: broken by' "$log" >&2
  echo "run-fuzz.sh: ${runs:-?} runs ($what); the inputs above broke the target's rules, the log is $log" >&2
  exit 1
fi
echo "resource_fuzz: ${runs:-?} runs ($what), every input converted, refused or failed cleanly"
