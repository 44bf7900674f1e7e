#!/usr/bin/env bash
# The real program under a window manager (openbox) on a private Xvfb display: a list of
# 301 files named on the command line, of which 300 are too short to convert. The error box
# fits the screen, with its details open too, and closes; the status line then tells the
# list's outcome.
# Usage: list_boxes_xvfb_test.sh PROGRAM CLOSE-WINDOW-TOOL MAKE-RESOURCE
# With PELLAM_SCREENSHOT_DIR set, screenshots of the box and of the window go there.
set -euo pipefail

program=$(realpath "$1")
close_window=$(realpath "$2")
make_resource=$(realpath "$3")

source "$(dirname "$0")/qt_session.sh"
start_window_manager

mkdir "$work/res"
for n in $(seq -w 1 300); do printf 'short' >"$work/res/short-$n.fx"; done
printf 'carried' >"$work/carried"
"$make_resource" "$work/res/good.fx" GOOD.TXT "$work/carried"

(cd "$work/res" && exec "$program" short-*.fx good.fx) >"$work/program.log" 2>&1 &
app_pid=$!
window=$(find_form 20) || exit 1
xdotool windowactivate --sync "$window"
focus_at "$window" 100 14
xdotool key alt+c

box=$(timeout 20 xdotool search --sync --onlyvisible --name '^pellam$' | head -n 1) || fail "no error box titled 'pellam'"
same_bytes "$work/res/GOOD.TXT" "$work/carried" || fail "the one good file of the list was not converted"

# The box, frame and all, lies on the 1024 x 768 screen.
on_screen() { # WHAT
  local info left top width height
  info=$(xwininfo -id "$box" -frame)
  left=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  top=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  width=$(sed -n 's/^ *Width: *//p' <<<"$info")
  height=$(sed -n 's/^ *Height: *//p' <<<"$info")
  ((left >= 0 && top >= 0 && left + width <= 1024 && top + height <= 768)) ||
    fail "$1: the box is $width x $height at $left, $top on a screen of 1024 x 768"
}
sleep 0.5
on_screen "the box as it opens"
shot list-error-box
# Its details open from the button before OK, and the box still fits.
xdotool key shift+Tab space
sleep 0.5
on_screen "the box with its details"
shot list-error-box-details
xdotool key Escape
box_open() { xdotool search --onlyvisible --name '^pellam$' >/dev/null; }
wait_until 5 eval '! box_open' || fail "the error box stayed open"
sleep 0.3
shot list-outcome

close_and_expect_end "$close_window" "$window"
echo "list boxes test passed on $DISPLAY"
