#!/usr/bin/env bash
# Builds, once, what the Windows build of TALVIK links against: Qt 6 for
# Windows from Debian's qt6-base source and GoogleTest from Debian's
# googletest source, both with the mingw-w64 toolchain. They go into a cache
# outside the tree ($TALVIK_QT_WIN_CACHE, else /var/cache/talvik-qt-win), one
# folder per version and set of options; a stamp file in each records both,
# and a folder whose stamp matches is used again as it is.
# Prints nothing but progress; the prefixes are qt_prefix/gtest_prefix below.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${TALVIK_QT_WIN_CACHE:-/var/cache/talvik-qt-win}
jobs=${TALVIK_JOBS:-$(nproc)}
toolchain=$here/toolchain-mingw64.cmake
mkdir -p "$cache/src"
exec 9>"$cache/.lock"
flock 9

qt_version=6.4.2
qt_tarball=qt6-base_${qt_version}+dfsg.orig.tar.xz
gtest_version=1.12.1
gtest_tarball=googletest_${gtest_version}.orig.tar.gz

# The source packages come from Debian's deb-src entry (install-deps.sh adds it).
fetch_source() {
  local package=$1 tarball=$2
  [ -f "$cache/src/$tarball" ] && return 0
  # apt's notes (a download as root into a folder of root's) go to a log;
  # it is shown when the download fails.
  (cd "$cache/src" && apt-get source --download-only "$package" >"$cache/src/apt-$package.log" 2>&1) ||
    { cat "$cache/src/apt-$package.log" >&2; exit 1; }
  [ -f "$cache/src/$tarball" ] || { echo "prepare-deps: $tarball not found after apt-get source $package" >&2; exit 1; }
}

compiler_id=$(x86_64-w64-mingw32-g++-posix --version | head -1)
key_of() { { cat "$@"; echo "$compiler_id"; } | sha256sum | cut -c1-12; }

qt_key=$(key_of "$here/qt-options.txt" "$toolchain")
qt_prefix=$cache/qt-$qt_version-$qt_key
qt_stamp="qt6-base $qt_version+dfsg; $compiler_id; options: $(tr '\n' ' ' <"$here/qt-options.txt")"
if [ ! -f "$qt_prefix/talvik-stamp.txt" ] || [ "$(cat "$qt_prefix/talvik-stamp.txt")" != "$qt_stamp" ]; then
  fetch_source qt6-base "$qt_tarball"
  echo "prepare-deps: building Qt $qt_version for Windows into $qt_prefix (-j$jobs)"
  work=$cache/work-qt-$qt_key
  rm -rf "$work" "$qt_prefix"
  mkdir -p "$work"
  tar -xf "$cache/src/$qt_tarball" -C "$work"
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -1)
  mapfile -t options <"$here/qt-options.txt"
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$qt_prefix" "${options[@]}" >"$work/configure.log" 2>&1 ||
    { tail -40 "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
    { tail -40 "$work/build.log" >&2; exit 1; }
  cmake --install "$work/build" >"$work/install.log" 2>&1 ||
    { tail -40 "$work/install.log" >&2; exit 1; }
  echo "$qt_stamp" >"$qt_prefix/talvik-stamp.txt"
  rm -rf "$work"
fi

gtest_key=$(key_of "$toolchain")
gtest_prefix=$cache/googletest-$gtest_version-$gtest_key
gtest_stamp="googletest $gtest_version; $compiler_id; static, gmock on"
if [ ! -f "$gtest_prefix/talvik-stamp.txt" ] || [ "$(cat "$gtest_prefix/talvik-stamp.txt")" != "$gtest_stamp" ]; then
  fetch_source googletest "$gtest_tarball"
  echo "prepare-deps: building GoogleTest $gtest_version for Windows into $gtest_prefix"
  work=$cache/work-gtest-$gtest_key
  rm -rf "$work" "$gtest_prefix"
  mkdir -p "$work"
  tar -xf "$cache/src/$gtest_tarball" -C "$work"
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -1)
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF \
    -DCMAKE_INSTALL_PREFIX="$gtest_prefix" >"$work/configure.log" 2>&1 ||
    { tail -40 "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
    { tail -40 "$work/build.log" >&2; exit 1; }
  cmake --install "$work/build" >"$work/install.log" 2>&1 ||
    { tail -40 "$work/install.log" >&2; exit 1; }
  echo "$gtest_stamp" >"$gtest_prefix/talvik-stamp.txt"
  rm -rf "$work"
fi
echo "qt_prefix=$qt_prefix"
echo "gtest_prefix=$gtest_prefix"
