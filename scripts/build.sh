#!/usr/bin/env bash
# Configures and builds into build/ (or $TALVIK_BUILD_DIR): everything, or
# only the targets named in $TALVIK_TARGETS (blank-separated).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALVIK_BUILD_DIR:-$root/build}
jobs=${TALVIK_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
read -r -a targets <<<"${TALVIK_TARGETS:-}"
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"
else
  cmake --build "$build" -j "$jobs"
fi
