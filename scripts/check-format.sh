#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the style in .clang-format;
# `git ls-files '*.cpp' '*.h' | xargs clang-format -i` applies it.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
  echo "check-format: clang-format is missing (scripts/install-deps.sh installs it)"
  exit 1
fi
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "check-format: every C++ file follows .clang-format"
