#!/usr/bin/env bash
# Runs a Windows program of a build folder under Wine, in that folder's own prefix (made
# on first use by wine-prefix.sh) with code page 932 and Wine's debug output silenced, and
# without Wine's line on drives' labels (wine-quiet.sh).
#   scripts/wine-run.sh BUILD PROGRAM [ARGUMENTS...]
# CTest runs the Windows tests through this script.
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD PROGRAM [ARGUMENTS...]}")
shift
"$(dirname "$0")/wine-prefix.sh" "$build"

# PELLAM_WINE_LANG=LOCALE runs the program under another Unix locale, and so another ANSI
# code page (C.UTF-8 gives 1252), to show what does not depend on it.
source "$(dirname "$0")/wine-env.sh" "$build"
# Wine's background services (services.exe, winedevice.exe, ...) start with the first
# program and outlive it; started from here with no standard streams, they cannot hold
# the caller's pipes open, which would keep CTest waiting for an end of output.
wine wineboot </dev/null >/dev/null 2>&1 || true
exec "$(dirname "$0")/wine-quiet.sh" "$@"
