# Shared by the tests that run a program on a private Xvfb display: source it as
#   source xvfb_session.sh INSTALL-HINT [TOOL...]
# It checks that Xvfb and every TOOL can be found (naming INSTALL-HINT as the way to get
# them), starts Xvfb on a display it picks itself, exports DISPLAY, and on exit ends what
# was started. Sets: work (a scratch folder, removed at the end), app_pid (the program
# under test: set it when starting one, clear it once it has been waited for), and the
# functions below (screenshots with PELLAM_SCREENSHOT_DIR set, a window manager). A script with more to stop before the display goes redefines
# session_ending.

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in Xvfb "${@:2}"; do
  command -v "$tool" >/dev/null || fail "$tool is missing ($1 installs it)"
done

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

# True when FILE exists and holds the same bytes as EXPECTED.
same_bytes() { cmp -s "$1" "$2"; }

# Once the program under test has been asked to end (HOW says how, for the message):
# waits up to a minute for it to go, and fails unless it ended with status 0.
program_ends() { # HOW
  wait_until 60 eval '! kill -0 "$app_pid" 2>/dev/null' || fail "the program still runs after $1"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  ((status == 0)) || fail "the program ended with status $status: $(cat "$work/program.log")"
}

session_ending() { :; }

# The form's title, as the program gives it (FormLayout::Caption in ui/form_layout.h).
form_title='Sorvath Resource<->Text Converter'

# Waits up to SECONDS for the form to show, and prints its window; fails with what the
# program said when it does not show: window=$(find_form SECONDS) || exit 1.
find_form() { # SECONDS
  local found
  found=$(timeout "$1" xdotool search --sync --onlyvisible --name "^${form_title}\$" | head -n 1) || true
  [[ -n $found ]] || fail "no window titled '$form_title'; the program said: $(cat "$work/program.log")"
  echo "$found"
}

# With PELLAM_SCREENSHOT_DIR set, shot NAME saves the screen there as NAME.png.
shot() {
  [[ -n ${PELLAM_SCREENSHOT_DIR:-} ]] || return 0
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$PELLAM_SCREENSHOT_DIR/$1.png" 2>/dev/null ||
    fail "could not save the screenshot $1 (xwd and netpbm: scripts/install-deps.sh)"
}

# Writes the screen's rectangle X Y WIDTH HEIGHT to FILE as a picture in the PNM format, to
# compare what the screen showed at two moments.
screen_part() { # X Y WIDTH HEIGHT FILE
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left "$1" -top "$2" -width "$3" -height "$4" >"$5" ||
    fail "could not read the screen (xwd and netpbm: scripts/install-deps.sh)"
}

# The form's parts on the screen, for its client area's upper-left corner at X Y: the
# status bar, and the buttons with the check box's row (what a conversion does not change;
# the name box's caret blinks).
form_status_bar() { screen_part "$1" $(($2 + 43)) 333 19 "$3"; } # X Y FILE
form_controls() { # X Y FILE
  screen_part $(($1 + 253)) "$2" 80 26 "$3.buttons"
  screen_part "$1" $(($2 + 26)) 333 17 "$3.option"
  cat "$3.buttons" "$3.option" >"$3"
}

# Writes the form's controls at X Y to FILE once they are painted: two readings in a row the
# same, and the buttons in more than one colour (a window not yet painted shows one).
form_controls_settled() { # X Y FILE
  controls_settled() {
    form_controls "$1" "$2" "$3.before"
    form_controls "$1" "$2" "$3"
    cmp -s "$3.before" "$3" && (($(ppmhist -noheader "$3.buttons" | wc -l) > 1))
  }
  wait_until 60 controls_settled "$@" || fail "the form's controls were never painted"
}

# Covers the form at X Y with COVER-TOOL (tests/ui/cover_window.cpp), reads its status bar
# while covered, and uncovers it: the form shows its controls as in CONTROLS-BEFORE and its
# status text again, or the check fails; unpainted, it would keep the cover's black. It
# waits on the cover being shown and taken away, and then on the form being painted (up to
# a minute: only a window that does not paint fails). SHOT names the screenshot of the
# uncovered form.
form_paints_again_when_uncovered() { # COVER-TOOL X Y CONTROLS-BEFORE SHOT
  local cover_pid cover_input
  rm -f "$work/cover-input" && mkfifo "$work/cover-input"
  "$1" "$2" "$3" 333 62 <"$work/cover-input" >"$work/cover.out" &
  cover_pid=$!
  exec {cover_input}>"$work/cover-input"
  wait_until 60 grep -qx covered "$work/cover.out" || fail "the cover did not come on the screen"
  form_status_bar "$2" "$3" "$work/status-covered.pnm"
  exec {cover_input}>&-
  wait "$cover_pid" || fail "the cover could not be taken away"
  painted_again() {
    form_controls "$2" "$3" "$work/controls-uncovered.pnm"
    form_status_bar "$2" "$3" "$work/status-uncovered.pnm"
    cmp -s "$4" "$work/controls-uncovered.pnm" && ! cmp -s "$work/status-covered.pnm" "$work/status-uncovered.pnm"
  }
  wait_until 60 painted_again "$@" || {
    shot "$5"
    cmp -s "$4" "$work/controls-uncovered.pnm" || fail "the uncovered window did not paint its controls again"
    fail "the uncovered status bar stayed blank"
  }
  shot "$5"
}

# Starts Debian's openbox as the display's window manager and waits until it has taken the
# display; it is ended with the session.
start_window_manager() {
  command -v openbox >/dev/null || fail "openbox is missing (scripts/install-deps.sh installs it)"
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_until 60 wm_running || fail "openbox did not start: $(cat "$work/openbox.log")"
}

work=$(mktemp -d)
xvfb_pid=
app_pid=
wm_pid=
cleanup() {
  [[ -z $app_pid ]] || kill "$app_pid" 2>/dev/null || true
  session_ending
  [[ -z $wm_pid ]] || kill "$wm_pid" 2>/dev/null || true
  [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
xvfb_settled() { [[ -s $work/display ]] || ! kill -0 "$xvfb_pid" 2>/dev/null; }
wait_until 60 xvfb_settled || true
[[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY
