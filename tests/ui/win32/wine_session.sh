# Shared by the Windows tests that run under Wine on a private Xvfb display: source it as
#   source wine_session.sh SOURCE-DIR WORK-DIR [TOOL...]
# WORK-DIR holds the test's own Wine prefix, made once: Wine's desktop process takes the
# display of the first program of a prefix, so a test on a display of its own cannot share
# a prefix with programs started without one. Besides what ../xvfb_session.sh sets up
# (checking for Xvfb, Wine and every TOOL), it exports the prefix, Wine's settings and a
# Japanese locale, and stops that prefix's Wine server at the end, before the display.

wine_source_dir=$(realpath "$1")
wine_work=$(realpath -m "$2")
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb_session.sh" "scripts/install-deps.sh windows" wine wineserver "${@:3}"

mkdir -p "$wine_work"
"$wine_source_dir/scripts/wine-prefix.sh" "$wine_work"
source "$wine_source_dir/scripts/wine-env.sh" "$wine_work" ja_JP.UTF-8
# Only now is WINEPREFIX this test's own, so that the server stopped is nobody else's.
session_ending() { wineserver -k 2>/dev/null || true; }
