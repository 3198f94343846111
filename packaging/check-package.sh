#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it: the file list,
# the dependencies, the menu entry (desktop-file-validate), the metainfo
# (appstreamcli), the icons (the drawn pictures of every size), the manual
# pages, the copyright and the changelog (its version), and, unpacked into a
# scratch root, talvik --version and kront-emu --version run through their
# /usr/bin links.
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
  /usr/share/man/man1/talvik.1.gz /usr/share/man/man1/kront-emu.1.gz
  /usr/share/doc/talvik/copyright /usr/share/doc/talvik/changelog.gz
)
if [ -f "$build/bin/talvik.chm" ]; then expected+=(/usr/lib/talvik/talvik.chm); fi
if [ -x "$build/bin/talvik-read" ]; then
  expected+=(/usr/lib/talvik/talvik-read /usr/bin/talvik-read /usr/share/man/man1/talvik-read.1.gz)
fi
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
# Each icon is the picture drawn at its size, not one enlarged.
source=$(cd "$(dirname "$0")/.." && pwd)
for size in 16 22 24 32 48 64 128 256; do
  cmp -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/talvik.png" \
    "$source/res/icon/launcher/talvik-$size.png" || fail "the ${size}x${size} icon is not the drawn one"
done

# The documents: the changelog names this version, the copyright the agreement.
zcat "$root/usr/share/doc/talvik/changelog.gz" >"$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's version is $changelog_version"
grep -q "ЛИЦЕНЗИОННОЕ СОГЛАШЕНИЕ" "$root/usr/share/doc/talvik/copyright" ||
  fail "the copyright file lacks the agreement"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  zcat "$page" | grep -q "^\.TH .*TALVIK $version" || fail "$(basename "$page") names no version $version"
done

# The program answers --version through its link without a window.
shown=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/talvik" --version)
[ "$shown" = "TALVIK Version $version" ] || fail "talvik --version printed '$shown'"
emu=$("$root/usr/bin/kront-emu" --version)
[ "$emu" = "kront-emu (TALVIK $version)" ] || fail "kront-emu --version printed '$emu'"
"$root/usr/bin/talvik" --help | grep -q -- '--version' || fail "talvik --help does not list --version"
echo "check-package: $(basename "$deb") is complete ($(wc -l <"$work/files") entries)"
