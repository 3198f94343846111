#!/usr/bin/env bash
# talvik.exe itself under Wine on a virtual X display (Xvfb), with Qt's
# windows platform: its main window comes up (a picture of the screen goes
# to <screens>/main-window-wine-x11.png), and a close request to it
# (taskkill's WM_CLOSE) ends the process by itself with exit code 0.
# Arguments: <wine-run.sh> <talvik.exe> <screens folder>.
set -euo pipefail
wine_run=$1 program=$2 screens=$3
if [ -z "${TALVIK_UNDER_XVFB:-}" ]; then
  exec env TALVIK_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
prefix=${TALVIK_WINEPREFIX:?the test stage sets TALVIK_WINEPREFIX}-x11
rm -rf "$prefix" "$prefix.lock"
export TALVIK_WINEPREFIX=$prefix WINEPREFIX=$prefix
cleanup() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$prefix" "$prefix.lock"
}
trap cleanup EXIT
"$wine_run" cmd /c exit

"$wine_run" "$program" &
pid=$!
shown=
for _ in $(seq 300); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"TALVIK'; then shown=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$shown" ] || { echo "talvik.exe showed no window" >&2; exit 1; }
sleep 1  # the first paint
mkdir -p "$screens"
xwd -root -silent | convert xwd:- "$screens/main-window-wine-x11.png"

"$wine_run" taskkill /IM talvik.exe >/dev/null
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "talvik.exe still runs 30 s after its window was asked to close" >&2
  exit 1
fi
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || { echo "talvik.exe ended with exit code $status" >&2; exit 1; }
echo "talvik.exe: window shown, closed on request, exit code 0"
