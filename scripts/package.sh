#!/usr/bin/env bash
# Builds the Debian package talvik_<version>_<arch>.deb into build/package/
# (or $TALVIK_BUILD_DIR/package): the program, Transport.so, the help, the
# emulator, the menu entry, the icons and the metainfo. Only what the
# package holds is built. Install it with: sudo apt install ./build/package/talvik_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALVIK_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
TALVIK_TARGETS=talvik_package_parts bash "$root/scripts/build.sh"
(cd "$build" && cpack --config CPackConfig.cmake -B "$build/package" >/dev/null)
rm -rf "$build/package/_CPack_Packages"
ls "$build"/package/talvik_*.deb
