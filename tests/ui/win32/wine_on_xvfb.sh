#!/usr/bin/env bash
# Runs a Windows program under Wine on a private Xvfb display, in a Wine prefix of its own
# (see wine_session.sh), without Wine's line on drives' labels (scripts/wine-quiet.sh).
# Stops that prefix's Wine server and the display at the end.
#   wine_on_xvfb.sh SOURCE-DIR WORK-DIR PROGRAM [ARGUMENTS...]
# WORK-DIR holds the prefix, made once.
set -euo pipefail

source "$(dirname "$0")/wine_session.sh" "$1" "$2"
shift 2
"$wine_source_dir/scripts/wine-quiet.sh" "$@"
