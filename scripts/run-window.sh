#!/usr/bin/env bash
# Starts the window: scripts/run-window.sh PROGRAM. It needs a display to open on.
set -euo pipefail

program=${1:?usage: run-window.sh PROGRAM}

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run-window.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset), so the window cannot open" >&2
  exit 1
fi
if [[ ! -x "$program" ]]; then
  echo "run-window.sh: $program is not built" >&2
  exit 1
fi

exec "$program"
