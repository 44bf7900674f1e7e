#!/usr/bin/env bash
# Runs lintian over a Debian package with every tag shown, the informational and pedantic
# ones too, and fails on any error or warning.
#   packaging/debian/lint.sh PACKAGE.deb
set -euo pipefail
package=${1:?usage: $0 PACKAGE.deb}
command -v lintian >/dev/null || { echo "lintian is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
# As root (CI's containers, a fresh machine's first make), lintian warns that it runs with root
# privileges: a caution for unpacking packages of unknown origin, and this is the one just built
# here, so the warning tells nothing of it. --allow-root silences that line alone.
allow_root=()
((EUID != 0)) || allow_root=(--allow-root)
lintian "${allow_root[@]}" --display-info --pedantic --show-overrides --fail-on error,warning "$package"
