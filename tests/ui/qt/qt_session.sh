# Shared by the tests that drive the real Qt program on a private Xvfb display: source it.
# Besides what ../xvfb_session.sh sets up (the display, work, app_pid, fail, wait_until,
# same_bytes, program_ends, shot), it sets Qt's platform and scaling, a UTF-8 locale, a private
# XDG_RUNTIME_DIR, and the functions below.

source "$(dirname "${BASH_SOURCE[0]}")/../xvfb_session.sh" scripts/install-deps.sh xdotool xwininfo xprop

export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 QT_ENABLE_HIGHDPI_SCALING=0
# Window titles are Japanese: xdotool matches them only in a UTF-8 locale, which a bare
# machine (LANG unset, or C) lacks. C.UTF-8 is always there.
export LC_ALL=C.UTF-8
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# No window manager here: focus a window by clicking at X Y in it, then ask X who has it.
focus_at() {
  local window=$1 x=$2 y=$3
  xdotool mousemove --window "$window" "$x" "$y" click 1
  wait_until 60 eval '[[ $(xdotool getwindowfocus) == "$window" ]]' || fail "the window did not take the focus"
}

# Replaces the focused name box's text with TEXT, as typed.
type_name() {
  xdotool key ctrl+a
  xdotool type --delay 40 "$1"
}

# Asks WINDOW to close, as its close button does, with CLOSE-WINDOW-TOOL, and expects the
# program to end with status 0.
close_and_expect_end() { # CLOSE-WINDOW-TOOL WINDOW
  "$1" "$2" || fail "could not ask the window to close"
  program_ends "its window was closed"
}
