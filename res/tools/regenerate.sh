#!/bin/sh
# Re-creates the committed pictures and the agreement text resource:
#   res/bitmap/*.png, res/icon/*.png   drawn by tools/draw_pictures.cpp
#   res/text/168.txt                   res/text/168.utf8.txt in Windows-1251, CR LF
# Usage: res/tools/regenerate.sh [build folder]   (default: build-res)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-$root/build-res}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target talvik_draw_pictures
QT_QPA_PLATFORM=offscreen "$build/bin/talvik_draw_pictures" "$here"

# Every line ends with CR LF; iconv fails on a character Windows-1251 lacks.
sed 's/\r$//; s/$/\r/' "$here/text/168.utf8.txt" | iconv -f UTF-8 -t CP1251 > "$here/text/168.txt.new"
mv "$here/text/168.txt.new" "$here/text/168.txt"
echo "pictures and text regenerated in $here"
