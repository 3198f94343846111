#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang in build-fuzz/ (or
# $TALVIK_FUZZ_BUILD_DIR), with the address and undefined-behaviour
# sanitizers, and runs each for $TALVIK_FUZZ_SECONDS seconds (20) on its
# corpus, tests/fuzz/corpus/<target>. Without clang++ it says so and succeeds.
#
#   scripts/fuzz.sh                      every target, 20 s each
#   scripts/fuzz.sh fuzz_nodebase        one target
#   TALVIK_FUZZ_SECONDS=3600 scripts/fuzz.sh fuzz_profile -jobs=2
#
# Further arguments go to libFuzzer. New inputs the run finds go to a scratch
# corpus in the build folder, never into the committed one. A finding (crash,
# sanitizer report, failed property, time-out) fails the run; the reproducer
# is printed in hex and kept as <build>/findings/<target>/crash-*.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALVIK_FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${TALVIK_JOBS:-$(nproc)}
seconds=${TALVIK_FUZZ_SECONDS:-20}
targets=(fuzz_nodebase fuzz_answer_analysis fuzz_frame fuzz_modem_reply fuzz_profile fuzz_cp1251
         fuzz_emulator)
if [ $# -gt 0 ]; then targets=("$1"); shift; fi

clang=$(command -v clang++ || true)
if [ -z "$clang" ]; then
  echo "== Fuzz targets skipped: clang++ is not installed"
  exit 0
fi

echo "== Fuzz targets with $clang ($build)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_CXX_COMPILER="$clang" -DTALVIK_FUZZ=ON -DTALVIK_TESTS=OFF -DTALVIK_BENCH=OFF >/dev/null
# Transport.so too: a sanitizer build of the module must link with clang.
if ! cmake --build "$build" -j "$jobs" --target talvik_fuzz Transport >"$build/build.log" 2>&1; then
  tail -n 60 "$build/build.log"
  echo "== Fuzz targets: the build FAILED"
  exit 1
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for target in "${targets[@]}"; do
  corpus="$root/tests/fuzz/corpus/$target"
  scratch="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$scratch" "$findings"
  log="$build/$target.log"
  if "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$findings/" "$@" "$scratch" "$corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "== $target: ${runs:-?} executions in ${seconds} s, no finding"
  else
    status=1
    tail -n 60 "$log"
    for reproducer in "$findings"/*; do
      [ -f "$reproducer" ] || continue
      echo "== $target: reproducer $reproducer"
      od -An -tx1 -v "$reproducer" | head -n 64
    done
    echo "== $target: FAILED"
  fi
done
exit "$status"
