# Shared by the tests that drive the real program on a private Xvfb display: source it.
# It starts Xvfb, exports DISPLAY and a private XDG_RUNTIME_DIR, and ends everything it
# started on exit. Sets: work (a scratch folder), and the functions below.
# With PELLAM_SCREENSHOT_DIR set, shot NAME saves the screen there as NAME.png.

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in Xvfb xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 QT_ENABLE_HIGHDPI_SCALING=0
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

shot() {
  [[ -n ${PELLAM_SCREENSHOT_DIR:-} ]] && command -v import >/dev/null || return 0
  import -window root "$PELLAM_SCREENSHOT_DIR/$1.png"
}

# Polls COMMAND... every tenth of a second for up to SECONDS; fails when it never holds.
wait_until() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# No window manager here: focus a window by clicking at X Y in it, then ask X who has it.
focus_at() {
  local window=$1 x=$2 y=$3
  xdotool mousemove --window "$window" "$x" "$y" click 1
  wait_until 5 test "$(xdotool getwindowfocus)" == "$window" || fail "the window did not take the focus"
}

# Replaces the focused name box's text with TEXT, as typed.
type_name() {
  xdotool key ctrl+a
  xdotool type --delay 40 "$1"
}

# True when FILE exists and holds the same bytes as EXPECTED.
same_bytes() { cmp -s "$1" "$2"; }
