#!/usr/bin/env bash
# Runs the whole test suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer (gcc, -O1), in a build of its own: build-asan/,
# or $TALVIK_ASAN_BUILD_DIR. Any report fails the run and is in the output.
# Leaks in Qt's own libraries are suppressed (scripts/lsan.supp).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALVIK_ASAN_BUILD_DIR:-$root/build-asan}
jobs=${TALVIK_JOBS:-$(nproc)}
flags="-O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
link="-fsanitize=address,undefined"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer ($build)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALVIK_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$link" \
  -DCMAKE_MODULE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" >/dev/null
if ! cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1; then
  tail -n 60 "$build/build.log"
  echo "== Sanitizers: the build FAILED"
  exit 1
fi
cd "$build"
if ctest --output-on-failure -j "$jobs" --timeout 600 >"$build/ctest.log" 2>&1; then
  tail -n 3 "$build/ctest.log"
  echo "== Sanitizers: every test passed, no report"
else
  # The failing tests with their sanitizer reports, then the summary.
  grep -v -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' "$build/ctest.log" | tail -n 400
  echo "== Sanitizers: FAILED"
  exit 1
fi
