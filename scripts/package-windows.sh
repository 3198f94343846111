#!/usr/bin/env bash
# The Windows packages, cross-built here: the NSIS installer
# TALVIK-<version>-setup.exe and TALVIK-<version>-windows.zip (the same
# program folder, for users without administrator rights) in
# build-windows/package/ (or $TALVIK_WINDOWS_BUILD_DIR/package). Only what
# the packages hold is built. Prints the packages' paths.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALVIK_WINDOWS_BUILD_DIR:-$root/build-windows}
export TALVIK_WINDOWS_BUILD_DIR=$build
bash "$root/scripts/install-deps.sh" >/dev/null
TALVIK_TARGETS="talvik Transport talvik-read kront-emu talvik_windows_runtime talvik_help" \
  bash "$root/scripts/windows/build.sh" >/dev/null
version=$(sed -n 's/^project(talvik VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
package=$build/package
stage=$package/TALVIK
rm -rf "$package"
cmake --install "$build" --prefix "$stage" --strip >/dev/null

# The file lists of the installer, from the staged folder: what the install
# section puts in place and what the uninstaller removes again.
files=$package/files.nsh
remove=$package/remove.nsh
: >"$files"
: >"$remove"
(cd "$stage" && find . -type d | sort) | while read -r dir; do
  rel=${dir#./}
  [ "$dir" = . ] && rel=
  win=${rel//\//\\}
  if [ "$dir" = . ]; then
    echo "SetOutPath \"\$INSTDIR\"" >>"$files"
  else
    echo "SetOutPath \"\$INSTDIR\\$win\"" >>"$files"
  fi
  (cd "$stage/$dir" && find . -maxdepth 1 -type f | sort) | while read -r file; do
    name=${file#./}
    echo "File \"$stage/${rel:+$rel/}$name\"" >>"$files"
    echo "Delete \"\$INSTDIR\\${win:+$win\\}$name\"" >>"$remove"
  done
done
(cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
  rel=${dir#./}
  echo "RMDir \"\$INSTDIR\\${rel//\//\\}\"" >>"$remove"
done

setup=$package/TALVIK-$version-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup" -DFILES="$files" \
  -DREMOVE="$remove" "$root/packaging/windows/talvik.nsi" >/dev/null
zip_file=$package/TALVIK-$version-windows.zip
(cd "$package" && zip -qr "$zip_file" TALVIK)
echo "$setup"
echo "$zip_file"
