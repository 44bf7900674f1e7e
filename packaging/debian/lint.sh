#!/usr/bin/env bash
# Runs lintian over a Debian package with every tag shown, the informational and pedantic
# ones too, and fails on any error or warning.
#   packaging/debian/lint.sh PACKAGE.deb
set -euo pipefail
package=${1:?usage: $0 PACKAGE.deb}
command -v lintian >/dev/null || { echo "lintian is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
lintian --display-info --pedantic --show-overrides --fail-on error,warning "$package"
