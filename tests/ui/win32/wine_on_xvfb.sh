#!/usr/bin/env bash
# Runs a Windows program under Wine on a private Xvfb display, in a Wine prefix of its own:
# Wine's desktop process takes the display of the first program of a prefix, so a window
# test cannot share a prefix with programs started without one. Stops that prefix's Wine
# server and the display at the end.
#   wine_on_xvfb.sh SOURCE-DIR WORK-DIR PROGRAM [ARGUMENTS...]
# WORK-DIR holds the prefix, made once.
set -euo pipefail

source_dir=$(realpath "$1")
work_root=$(realpath -m "$2")
shift 2

mkdir -p "$work_root"
"$source_dir/scripts/wine-prefix.sh" "$work_root"
export WINEPREFIX=$work_root/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
export LOCPATH=$work_root/locale LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[[ -s $work/display ]] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY
wine "$@"
