#!/usr/bin/env bash
# The real program under a window manager (openbox) on a private Xvfb display: a list of
# five files with long names that fail, whose box shows five failures; then a list of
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

# Five files with long names, too short to convert: a box of five lines, each wider than
# the box (see its screenshot: no name broken, no bracket or short tail alone on a line).
mkdir "$work/five"
for n in 1 2 3 4 5; do printf 'short' >"$work/five/resource-file-with-a-long-name-number-$n.fx"; done
(cd "$work/five" && exec "$program" resource-file-*.fx) >"$work/program.log" 2>&1 &
app_pid=$!
window=$(find_form 20) || exit 1
xdotool windowactivate --sync "$window"
focus_at "$window" 100 14
xdotool key alt+c
box=$(timeout 60 xdotool search --sync --onlyvisible --name '^pellam$' | head -n 1) || fail "no error box for five files"
sleep 0.3
shot list-five-error-box
xdotool windowactivate --sync "$box" key Return
wait_until 60 eval '! xdotool search --onlyvisible --name "^pellam\$" >/dev/null' || fail "the box for five files stayed open"
close_and_expect_end "$close_window" "$window"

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

box=$(timeout 60 xdotool search --sync --onlyvisible --name '^pellam$' | head -n 1) || fail "no error box titled 'pellam'"
same_bytes "$work/res/GOOD.TXT" "$work/carried" || fail "the one good file of the list was not converted"

# The box, frame and all, lies on the 1024 x 768 screen, once it has taken its place: the
# box and the window manager may still move or size it as it opens, so its geometry is read
# until it fits (up to a minute: only a box that never fits fails).
box_geometry() { # prints LEFT TOP WIDTH HEIGHT
  local info
  info=$(xwininfo -id "$box" -frame) || return 1
  printf '%s %s %s %s\n' "$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")" \
    "$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")" "$(sed -n 's/^ *Width: *//p' <<<"$info")" \
    "$(sed -n 's/^ *Height: *//p' <<<"$info")"
}
fits() {
  local left top width height
  read -r left top width height < <(box_geometry) || return 1
  ((left >= 0 && top >= 0 && left + width <= 1024 && top + height <= 768))
}
on_screen() { # WHAT
  wait_until 60 fits || fail "$1: the box is at $(box_geometry) (left, top, width, height) on a screen of 1024 x 768"
}
on_screen "the box as it opens"
shot list-error-box
# Its details open from the button before OK, and the box still fits once it has grown.
before=$(box_geometry)
xdotool key shift+Tab space
grown() { [[ $(box_geometry) != "$before" ]]; }
wait_until 60 grown || fail "the box did not change when its details were opened"
on_screen "the box with its details"
shot list-error-box-details
xdotool key Escape
box_open() { xdotool search --onlyvisible --name '^pellam$' >/dev/null; }
wait_until 60 eval '! box_open' || fail "the error box stayed open"
sleep 0.3
shot list-outcome

close_and_expect_end "$close_window" "$window"
echo "list boxes test passed on $DISPLAY"
