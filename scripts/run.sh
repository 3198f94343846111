#!/usr/bin/env bash
# Installs what is missing, builds, and starts what can be run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALVIK_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
if [ ! -x "$build/bin/talvik" ]; then
  echo "The configurator window is not built yet; what can be run now is in $build/bin:"
  ls "$build/bin" 2>/dev/null || true
  exit 0
fi
