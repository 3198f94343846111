#!/usr/bin/env bash
# The Windows build of TALVIK, cross-compiled here: talvik.exe,
# Transport.dll, talvik-read.exe, kront-emu.exe and the Windows test
# programs in build-windows/bin (or $TALVIK_WINDOWS_BUILD_DIR/bin), with the
# Qt and toolchain DLLs beside them. Qt and GoogleTest for Windows come from
# prepare-deps.sh (built once into a cache). TALVIK_TARGETS limits what is
# built (default: everything).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TALVIK_WINDOWS_BUILD_DIR:-$root/build-windows}
jobs=${TALVIK_JOBS:-$(nproc)}
eval "$(bash "$root/scripts/windows/prepare-deps.sh" | grep -E '^(qt|gtest)_prefix=')"
# Asio is header-only and the same for both platforms: the host's copy (Debian
# libasio-dev), alone in a folder of its own, so that no other host header
# is seen by the cross compiler.
host_headers=$build/host-headers
mkdir -p "$host_headers"
ln -sfn /usr/include/asio.hpp "$host_headers/asio.hpp"
ln -sfn /usr/include/asio "$host_headers/asio"
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/scripts/windows/toolchain-talvik.cmake" \
  "-DTALVIK_WINDOWS_PREFIXES=$qt_prefix;$gtest_prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/windows/wine-run.sh" \
  -DCMAKE_CXX_FLAGS="-isystem $host_headers" \
  -DCMAKE_BUILD_TYPE=Release -DTALVIK_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" ${TALVIK_TARGETS:+--target $TALVIK_TARGETS}
