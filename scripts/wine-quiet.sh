#!/usr/bin/env bash
# Runs wine with the arguments given, leaving out of its standard error one line of Wine's
# own that tells nothing of the program run:
#   wine: Read access denied for device L"\\??\\Z:\\", FS volume label and serial are not available.
# Wine prints it whenever a program asks for a drive's label (the open dialog asks several
# times) and the user may not read the disk under that drive, which on most machines is
# anyone but root. The programs here use no label or serial, and Wine goes on without them.
#   scripts/wine-quiet.sh PROGRAM [ARGUMENT...]
# A console program keeps a terminal as its standard error, since it takes its console from
# the terminal (through a pipe it would show no progress line); it does not ask for labels.
# Every other line, and wine's exit status, are the program's own.
set -uo pipefail

# PE's subsystem of the program $1 (2 a window program, 3 a console one), or nothing for
# what is not a PE file (a program of Wine's own, such as msiexec).
pe_subsystem() {
  [[ -f $1 && $(head -c 2 "$1" 2>/dev/null) == MZ ]] || return 0
  local header
  header=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
  [[ -n $header ]] && od -An -tu2 -j $((header + 0x5C)) -N 2 "$1" | tr -d ' '
}

if [[ -t 2 && $(pe_subsystem "${1:-}") != 2 ]]; then
  exec wine "$@"
fi
# The filter's last lines are written before this ends, so that a caller that reads them
# from a file finds them all.
exec 3> >(LC_ALL=C sed -u '/^wine: Read access denied for device .*, FS volume label and serial are not available\.$/d' >&2)
filter=$!
wine "$@" 2>&3 3>&-
status=$?
exec 3>&-
wait "$filter"
exit $status
