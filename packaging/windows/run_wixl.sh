#!/usr/bin/env bash
# Runs wixl (WIXL ARGUMENT...) and passes on all it says but one message. wixl 0.101 prints
# on every run with -a x64 an empty line and then
#   (wixl:PID): GLib-GObject-WARNING **: TIME: g_object_set_is_valid_property: object class
#   'WixlWixPackage' has no property named 'Platform'
# (on one line), since it sets a property that its package class lacks; the architecture is
# taken all the same (the installer's summary says "Template: x64;1033"), so the message
# tells nothing of this build. Every other line, and wixl's exit status, are wixl's own.
set -uo pipefail
said=$(mktemp)
trap 'rm -f "$said"' EXIT
"$@" 2>"$said"
status=$?
awk '
  function platform_warning(line) {
    return line ~ /^\(wixl:[0-9]+\): GLib-GObject-WARNING \*\*: [0-9:.]+: g_object_set_is_valid_property: object class .WixlWixPackage. has no property named .Platform.$/
  }
  held { held = 0; if (platform_warning($0)) next; print "" }
  $0 == "" { held = 1; next }
  !platform_warning($0) { print }
  END { if (held) print "" }
' "$said" >&2
exit $status
