#!/usr/bin/env bash
# The windows' speed, side by side with their yardsticks on a private Xvfb display:
# - a list of FILES small resource files (4 KiB each) converted by the window, started in
#   the files' own folder with the list on its command line and Alt+C pressed, against one
#   pellam-convert run over the same files in the same folder;
# - the window's first paint, from its start to its pixels on the screen, against a bare
#   window of the same toolkit with one label (first_paint).
# ROUNDS interleaved rounds; medians and their ratios. The machine may be shared: the ratios
# are what count.
#   bench/window/window_bench.sh qt BUILD [FILES] [ROUNDS]
#   bench/window/window_bench.sh win32 WINDOWS-BUILD BUILD [FILES] [ROUNDS]
# BUILD is a Linux build with the benchmark (PELLAM_BUILD_BENCH), whose first_paint and
# make_resource serve both; the Windows programs run under Wine in a prefix of the
# benchmark's own, in WINDOWS-BUILD/window-bench. PELLAM_WINDOW=PROGRAM times another
# build of the Qt window against the same yardsticks.
set -euo pipefail

kind=${1:?usage: window_bench.sh qt BUILD [FILES] [ROUNDS] | win32 WINDOWS-BUILD BUILD [FILES] [ROUNDS]}
shift
if [[ $kind == win32 ]]; then
  windows_build=$(realpath "${1:?the Windows build folder}")
  shift
fi
build=$(realpath "${1:?the Linux build folder}")
files=${2:-1000}
rounds=${3:-3}
source_dir=$(realpath "$(dirname "$0")/../..")
title='Sorvath Resource<->Text Converter'
first_paint=$build/bench/first_paint
make_resource=$build/tests/support/make_resource
for tool in Xvfb xdotool "$first_paint" "$make_resource"; do
  command -v "$tool" >/dev/null || { echo "window_bench.sh: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ $kind != win32 ]] || wineserver -k 2>/dev/null || true
  [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

if [[ $kind == win32 ]]; then
  bench_dir=$windows_build/window-bench
  "$source_dir/scripts/wine-prefix.sh" "$bench_dir"
  source "$source_dir/scripts/wine-env.sh" "$bench_dir" ja_JP.UTF-8
  # One server for the whole benchmark, this prefix's own, so that each start is quick.
  wineserver -p
  wine wineboot </dev/null >/dev/null 2>&1 || true
  window=(wine "${PELLAM_WINDOW:-$windows_build/dist/pellam.exe}")
  converter=(wine "$windows_build/dist/pellam-convert.exe")
  bare=(wine "$windows_build/bench/bare_window.exe")
else
  window=("${PELLAM_WINDOW:-$build/ui/qt/pellam}")
  converter=("$build/console/pellam-convert")
  bare=("$build/bench/bare_window")
fi

folder=$work/files
mkdir "$folder"
head -c 4096 /dev/urandom >"$work/carried"
names=()
for n in $(seq -w 1 "$files"); do
  "$make_resource" "$folder/f$n.fx" "F$n.BIN" "$work/carried" >/dev/null
  names+=("f$n.fx")
done

now_ms() { echo $(($(date +%s%N) / 1000000)); }
outputs() { find "$folder" -name '*.BIN' | wc -l; }
clear_outputs() { find "$folder" -name '*.BIN' -delete; }

time_converter() {
  clear_outputs
  local start
  start=$(now_ms)
  (cd "$folder" && "${converter[@]}" "${names[@]}" >/dev/null 2>&1)
  echo $(($(now_ms) - start))
}

time_window() {
  clear_outputs
  (cd "$folder" && exec "${window[@]}" "${names[@]}") >/dev/null 2>&1 &
  local pid=$! shown start
  shown=$(timeout 60 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1)
  xdotool windowfocus --sync "$shown" 2>/dev/null || xdotool mousemove --window "$shown" 100 40 click 1
  sleep 1
  start=$(now_ms)
  xdotool key alt+c
  while (($(outputs) < files)); do sleep 0.02; done
  echo $(($(now_ms) - start))
  xdotool key alt+F4 2>/dev/null || true
  sleep 0.5
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/window" >"$work/converter" >"$work/paint" >"$work/bare"
for round in $(seq "$rounds"); do
  if ((round % 2)); then
    time_window >>"$work/window"
    time_converter >>"$work/converter"
  else
    time_converter >>"$work/converter"
    time_window >>"$work/window"
  fi
  for _ in 1 2 3; do
    "$first_paint" "$title" "${window[@]}" >>"$work/paint"
    "$first_paint" 'bare window' "${bare[@]}" >>"$work/bare"
  done
done

w=$(median <"$work/window") c=$(median <"$work/converter")
p=$(median <"$work/paint") b=$(median <"$work/bare")
echo "$kind window: medians of $rounds interleaved rounds on $DISPLAY"
printf '  list of %d files of 4 KiB:  window %7.0f ms   pellam-convert %7.0f ms   ratio %.2f\n' "$files" "$w" "$c" \
  "$(echo "$w / $c" | bc -l)"
printf '  first paint (%d starts):    window %7.1f ms   bare window    %7.1f ms   ratio %.2f\n' $((rounds * 3)) "$p" "$b" \
  "$(echo "$p / $b" | bc -l)"
echo "  window list times: $(tr '\n' ' ' <"$work/window")ms; converter: $(tr '\n' ' ' <"$work/converter")ms"
