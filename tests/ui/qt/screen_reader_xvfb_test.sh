#!/usr/bin/env bash
# The window as a screen reader reads it: the real program on a private Xvfb display under
# a window manager, with a D-Bus session and an accessibility bus of its own, read and
# driven through AT-SPI by screen_reader_test.py.
# Usage: screen_reader_xvfb_test.sh PROGRAM UNNAMED-CONTROLS-FIXTURE MAKE-RESOURCE
# With PELLAM_ATSPI_DUMP=FILE, the trees read are written to FILE.
set -euo pipefail

# The session bus is the test's own, and ends with it.
if [[ -z ${PELLAM_OWN_SESSION_BUS:-} ]]; then
  command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is missing (scripts/install-deps.sh installs dbus)" >&2; exit 1; }
  PELLAM_OWN_SESSION_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

program=$(realpath "$1")
fixture=$(realpath "$2")
make_resource=$(realpath "$3")
here=$(realpath "$(dirname "$0")")

source "$here/qt_session.sh"

# Debian's Python, where Debian's AT-SPI bindings are, whatever python3 the PATH finds first.
python=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher
[[ -x $launcher ]] || fail "at-spi-bus-launcher is missing (scripts/install-deps.sh installs at-spi2-core)"
"$python" -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing (scripts/install-deps.sh installs python3-pyatspi)"

start_window_manager

# The accessibility bus, on the display just made; the registry starts on it when first asked.
"$launcher" --launch-immediately >"$work/at-spi.log" 2>&1 &
launcher_pid=$!
session_ending() { kill "$launcher_pid" 2>/dev/null || true; }

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$python" "$here/screen_reader_test.py" "$program" "$fixture" "$make_resource" "$work" ||
  fail "the screen reader's checks failed; the bus said: $(cat "$work/at-spi.log")"
