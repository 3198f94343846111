#!/usr/bin/env bash
# The Windows stage of the tests: the Windows build (scripts/windows/build.sh,
# Qt from its cache), the installer and zip (scripts/package-windows.sh),
# then every Windows test under Wine in a fresh Wine prefix, through CTest's
# cross-compiling emulator. The serial and reader tests need the Linux
# build's kront-emu and talvik-read in build/bin ($TALVIK_BUILD_DIR/bin).
# Ends with CTest's summary; fails when any test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TALVIK_WINDOWS_BUILD_DIR:-$root/build-windows}
linux_bin=${TALVIK_BUILD_DIR:-$root/build}/bin
jobs=${TALVIK_JOBS:-$(nproc)}
export TALVIK_WINDOWS_BUILD_DIR=$build
echo "== Windows build ($build)"
bash "$root/scripts/windows/build.sh" >/dev/null
cmake "-DTALVIK_LINUX_BIN=$linux_bin" "$build" >/dev/null
bash "$root/scripts/package-windows.sh" >/dev/null
export TALVIK_WINEPREFIX=$build/wine-prefix
rm -rf "$TALVIK_WINEPREFIX" "$TALVIK_WINEPREFIX.lock"
echo "== Windows tests under Wine ($TALVIK_WINEPREFIX)"
status=0
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 300) || status=$?
WINEPREFIX=$TALVIK_WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true
exit "$status"
