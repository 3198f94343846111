#!/usr/bin/env bash
# Runs one Windows program of the build under Wine: CTest's cross-compiling
# emulator, and the scripts' way to start talvik.exe and the others. The
# prefix is $TALVIK_WINEPREFIX (the test stage makes a fresh one per run),
# created here with `wineboot -i` when it does not exist yet.
set -euo pipefail
prefix=${TALVIK_WINEPREFIX:-$(cd "$(dirname "$0")/../.." && pwd)/build-windows/wine-prefix}
export WINEPREFIX=$prefix WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installers: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
wine=/usr/lib/wine/wine64
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      "$wine" wineboot -i >/dev/null 2>&1
      /usr/lib/wine/wineserver -w
    fi
  ) 9>"$prefix.lock"
fi
exec "$wine" "$@"
