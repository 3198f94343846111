#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it: the file list,
# the dependencies, the menu entry (desktop-file-validate), the metainfo
# (appstreamcli) and, unpacked into a scratch root, talvik --version and
# kront-emu --version run through their /usr/bin links.
# Usage: check-package.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
arch=$(dpkg --print-architecture)
(cd "$build" && cpack --config CPackConfig.cmake -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$work/out/talvik_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"

# Every file the package must hold, and no file of a test or a benchmark.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/files"
expected=(
  /usr/lib/talvik/talvik /usr/lib/talvik/Transport.so /usr/lib/talvik/kront-emu
  /usr/bin/talvik /usr/bin/kront-emu
  /usr/share/applications/ru.kront.talvik.desktop
  /usr/share/metainfo/ru.kront.talvik.metainfo.xml
)
if [ -f "$build/bin/talvik.chm" ]; then expected+=(/usr/lib/talvik/talvik.chm); fi
if [ -x "$build/bin/talvik-read" ]; then expected+=(/usr/lib/talvik/talvik-read /usr/bin/talvik-read); fi
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/talvik.png")
done
for f in "${expected[@]}"; do
  grep -qx "$f" "$work/files" || fail "the package lacks $f"
done
if grep -E '_tests$|_bench$|make_demo_base|NodeBase\.dat' "$work/files"; then
  fail "the package holds files that are not the program's"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libc6 qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core; do
  [[ $depends == *"$p"* ]] || fail "Depends lacks $p: $depends"
done
[[ $(dpkg-deb -f "$deb" Recommends) == *xchm* ]] || fail "xchm is not recommended"

root="$work/root"
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/ru.kront.talvik.desktop" ||
  fail "desktop-file-validate refused the menu entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/ru.kront.talvik.metainfo.xml" ||
  fail "appstreamcli refused the metainfo"
for size in 16 48 256; do
  got=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/talvik.png")
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done

# The program answers --version through its link without a window.
shown=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/talvik" --version)
[ "$shown" = "TALVIK Version $version" ] || fail "talvik --version printed '$shown'"
emu=$("$root/usr/bin/kront-emu" --version)
[ "$emu" = "kront-emu (TALVIK $version)" ] || fail "kront-emu --version printed '$emu'"
"$root/usr/bin/talvik" --help | grep -q -- '--version' || fail "talvik --help does not list --version"
echo "check-package: $(basename "$deb") is complete ($(wc -l <"$work/files") entries)"
