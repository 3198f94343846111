#!/usr/bin/env bash
# The installer under Wine: a silent install (/S) into Program Files\TALVIK,
# the installed talvik.exe --version, then the silent uninstall, which must
# remove every installed file and the Start-menu entry and keep the user's
# node base beside the program. Arguments: <package folder> <wine-run.sh> <version>.
set -euo pipefail
package=$1 wine_run=$2 version=$3
setup=$package/TALVIK-$version-setup.exe
[ -f "$setup" ] || { echo "no installer $setup: run bash scripts/package-windows.sh" >&2; exit 1; }
# A prefix of its own, made afresh: `wineserver -w` below waits for every
# process of the prefix, and the other tests run theirs meanwhile.
prefix=${TALVIK_WINEPREFIX:?the test stage sets TALVIK_WINEPREFIX}-install
rm -rf "$prefix" "$prefix.lock"
export TALVIK_WINEPREFIX=$prefix WINEPREFIX=$prefix
"$wine_run" cmd /c exit
wineserver=/usr/lib/wine/wineserver
folder="$prefix/drive_c/Program Files/TALVIK"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/TALVIK"
fail() { echo "installer: $*" >&2; exit 1; }

"$wine_run" "$setup" /S
"$wineserver" -w
(cd "$package/TALVIK" && find . -type f) | while read -r f; do
  [ -f "$folder/$f" ] || fail "not installed: $f"
done
[ -f "$folder/uninstall.exe" ] || fail "no uninstaller"
[ -f "$menu/TALVIK.lnk" ] || fail "no Start-menu entry in $menu"

shown=$("$wine_run" 'C:\Program Files\TALVIK\talvik.exe' --version | tr -d '\r')
[ "$shown" = "TALVIK Version $version" ] || fail "talvik.exe --version printed '$shown'"

# The user's node base, saved beside the program, outlives the program.
printf 'base' >"$folder/NodeBase.dat"
"$wine_run" 'C:\Program Files\TALVIK\uninstall.exe' /S
"$wineserver" -w
left=$(cd "$folder" && find . -type f | sort | tr '\n' ' ')
[ "$left" = "./NodeBase.dat " ] || fail "after the uninstall the folder holds: $left"
[ ! -e "$menu" ] || fail "the Start-menu entry is left: $(ls "$menu")"
"$wineserver" -k 2>/dev/null || true
rm -rf "$prefix" "$prefix.lock"
echo "installer: installed $(cd "$package/TALVIK" && find . -type f | wc -l) files, talvik.exe --version: $shown; uninstalled, NodeBase.dat kept"
