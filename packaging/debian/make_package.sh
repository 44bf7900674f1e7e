#!/usr/bin/env bash
# Makes the Debian package of a build with CPack, as make package does:
#   packaging/debian/make_package.sh BUILD-DIR [OUTPUT-DIR]
# Under the umask 022 that dpkg-buildpackage also sets: CPack stages the install with the
# builder's umask, so that a umask of 077 would give the package's directories the mode
# drwx------ and its ar members rw-------, and another umask other bytes. The files' times
# come from the source's last commit (cpack_options.cmake).
set -euo pipefail
build=${1:?usage: $0 BUILD-DIR [OUTPUT-DIR]}
output=$(realpath -m "${2:-$build}")
umask 022
cd "$build"
exec cpack -G DEB --config CPackConfig.cmake -B "$output"
