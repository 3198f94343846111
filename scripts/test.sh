#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. The engine
# tests, the framework's window tests (the cross-thread call queue) and the
# main-window tests (the real window thread, the worker and, against the
# emulator, the real Transport.so) also run once more under ThreadSanitizer,
# in a build of their own (build-tsan/, or $TALVIK_TSAN_BUILD_DIR;
# TALVIK_SKIP_TSAN=1 leaves it out), with scripts/tsan.supp for frames inside
# Qt's own libraries. The whole suite also runs under ASan and UBSan, and the
# fuzz targets run briefly (TALVIK_SKIP_HARDENING=1 leaves both out). The
# Windows build is cross-compiled, packaged and tested under Wine
# (scripts/windows/test.sh; TALVIK_SKIP_WINDOWS=1 leaves it out).
# The script ends with a line on each stage (with the lines that name a
# failed stage's failures) and CTest's summary of the main run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALVIK_BUILD_DIR:-$root/build}
jobs=${TALVIK_JOBS:-$(nproc)}
bash "$root/scripts/install-deps.sh"
# The test builds carry line tables only (-g1): a stack trace of a failure or a
# sanitizer report keeps its files and lines, and the builds take about a
# third less time than with full debug information.
line_tables="-O2 -g1 -DNDEBUG"
bash "$root/scripts/build.sh" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables"
export QT_QPA_PLATFORM=offscreen

# Each stage's output also goes to a log of its own, for the summary at the end.
stage_logs=$build/stage-logs
mkdir -p "$stage_logs"
failure_lines='FAILED|: Failure|ERROR: |WARNING: ThreadSanitizer|SUMMARY: |runtime error|\*\*\*Timeout|Segmentation|error:'
stage_word() { if [ "$2" = 1 ]; then echo "left out"; elif [ "$1" = 0 ]; then echo passed; else echo FAILED; fi; }

# One test program under ThreadSanitizer. Its runtime reserves the shadow of
# the whole address space when the program starts; on a loaded machine that
# has been seen to fail once in a while ("ThreadSanitizer failed to
# allocate", before any test ran). Such a start, and only that, is tried once
# more; a report or a failed test is never retried.
run_tsan_program() {
  local program=$1 out status=0
  out=$(mktemp)
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/scripts/tsan.supp" \
    "$program" --gtest_brief=1 >"$out" 2>&1 || status=$?
  if [ "$status" != 0 ] && grep -q 'ThreadSanitizer failed to allocate' "$out" &&
     ! grep -q '^\[==========\]' "$out"; then
    cat "$out"
    echo "== $(basename "$program"): ThreadSanitizer's runtime did not start; once more"
    status=0
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/scripts/tsan.supp" \
      "$program" --gtest_brief=1 >"$out" 2>&1 || status=$?
  fi
  cat "$out"
  rm -f "$out"
  return "$status"
}
run_tsan() {
  local tsan_build=${TALVIK_TSAN_BUILD_DIR:-$root/build-tsan} tsan_flags=-fsanitize=thread status=0
  local tsan_tests="talvik_params_tests talvik_exchange_tests talvik_exlog_tests talvik_framework_window_tests talvik_mainwnd_window_tests talvik_logwnd_tests"
  echo "== Engine, framework and main-window tests under ThreadSanitizer ($tsan_build)"
  if cmake -S "$root" -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
       -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables" \
       -DTALVIK_BENCH=OFF -DCMAKE_CXX_FLAGS="$tsan_flags" \
       -DCMAKE_EXE_LINKER_FLAGS="$tsan_flags" -DCMAKE_MODULE_LINKER_FLAGS="$tsan_flags" \
       -DCMAKE_SHARED_LINKER_FLAGS="$tsan_flags" >/dev/null &&
     cmake --build "$tsan_build" -j "$jobs" --target $tsan_tests kront-emu Transport >/dev/null; then
    for t in $tsan_tests; do
      run_tsan_program "$tsan_build/bin/$t" || status=1
    done
  else
    echo "ThreadSanitizer build failed"
    status=1
  fi
  if [ "$status" = 0 ]; then echo "== ThreadSanitizer: tests passed"; else echo "== ThreadSanitizer: FAILED"; fi
  return "$status"
}
tsan_status=0
if [ "${TALVIK_SKIP_TSAN:-0}" != 1 ]; then
  run_tsan 2>&1 | tee "$stage_logs/tsan.log" || tsan_status=1
fi

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, then
# each fuzz target for a short time (scripts/sanitize.sh, scripts/fuzz.sh);
# TALVIK_SKIP_HARDENING=1 leaves them out.
hardening_status=0
if [ "${TALVIK_SKIP_HARDENING:-0}" != 1 ]; then
  { bash "$root/scripts/sanitize.sh" || hardening_status=1
    bash "$root/scripts/fuzz.sh" || hardening_status=1
    exit "$hardening_status"; } 2>&1 | tee "$stage_logs/hardening.log" || hardening_status=1
fi

# The Windows stage: the cross build, its installer and its tests under Wine.
windows_status=0
if [ "${TALVIK_SKIP_WINDOWS:-0}" != 1 ]; then
  { bash "$root/scripts/windows/test.sh" || windows_status=1
    if [ "$windows_status" = 0 ]; then echo "== Windows: tests passed"; else echo "== Windows: FAILED"; fi
    exit "$windows_status"; } 2>&1 | tee "$stage_logs/windows.log" || windows_status=1
fi

cd "$build"
main_status=0
ctest --output-on-failure -j "$jobs" --timeout 300 2>&1 | tee "$stage_logs/main.log" || main_status=$?

# What only the tail of a long log may show: each stage's result, the lines
# of a failed stage that name its failures, then CTest's summary once more,
# so that the run still ends with it.
echo "== Stages: ThreadSanitizer $(stage_word "$tsan_status" "${TALVIK_SKIP_TSAN:-0}")," \
  "sanitizers and fuzzing $(stage_word "$hardening_status" "${TALVIK_SKIP_HARDENING:-0}")," \
  "Windows $(stage_word "$windows_status" "${TALVIK_SKIP_WINDOWS:-0}")"
for stage in tsan hardening windows; do
  status_var=${stage}_status
  [ "${!status_var}" = 0 ] && continue
  echo "-- $stage: its failures"
  failures=$(grep -a -E "$failure_lines" "$stage_logs/$stage.log" | grep -v '^== ' | tail -n 12 || true)
  if [ -n "$failures" ]; then echo "$failures"; else tail -n 8 "$stage_logs/$stage.log"; fi
done
sed -n '/tests passed, \|tests failed out of/,$p' "$stage_logs/main.log"
[ "$main_status" = 0 ] || exit "$main_status"
# A sanitizer, fuzzing or Windows failure (reported above) fails the run too.
if [ "$hardening_status" != 0 ] || [ "$tsan_status" != 0 ] || [ "$windows_status" != 0 ]; then
  exit 1
fi
exit 0
