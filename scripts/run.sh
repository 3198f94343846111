#!/usr/bin/env bash
# Installs what is missing, builds, and starts the configurator together
# with two emulated meters on 127.0.0.1 (TCP port 50501, UDP port 50502; see
# comm/tools/demo-meters.sh). When no NodeBase.dat lies beside the program, a
# demo one is written whose nodes "Демо: TCP" and "Демо: UDP" reach them; an
# existing base is never touched. The emulators stop when the program ends.
#
# With a display (DISPLAY or WAYLAND_DISPLAY set) the window opens there.
# Without one, the program runs on a virtual X display (Xvfb) with a small
# window manager when one is installed (scripts/window-manager.sh), shared
# with a VNC viewer on 127.0.0.1:5900 (x11vnc, local connections only), and a
# picture of the screen is written every few seconds; Ctrl+C ends all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALVIK_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
# Only what runs here: the program, its transport and help, the emulator and
# the demo base maker (scripts/test.sh builds everything).
TALVIK_TARGETS=talvik_run_parts bash "$root/scripts/build.sh"
if [ ! -x "$build/bin/talvik" ]; then
  echo "The configurator window is not built yet; what can be run now is in $build/bin:"
  ls "$build/bin" 2>/dev/null || true
  exit 0
fi

source "$root/comm/tools/demo-meters.sh"
source "$root/scripts/window-manager.sh"
start_demo_meters "$build/bin"
trap stop_demo_meters EXIT INT TERM

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$build/bin/talvik" || true
  exit 0
fi

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "No display and no Xvfb: install the package xvfb, or run on a desktop." >&2
  exit 1
fi

# A free display number for the virtual screen.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
screens="$build/screens"
mkdir -p "$screens"
shot="$screens/talvik-live.png"

Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
talvik_pid=""
vnc_pid=""
wm_pid=""
cleanup() {
  [ -n "$talvik_pid" ] && kill "$talvik_pid" 2>/dev/null || true
  [ -n "$vnc_pid" ] && kill "$vnc_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  stop_demo_meters
}
trap cleanup EXIT INT TERM

for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done

# Frames for the dialogs, so that they can be moved.
if ! start_window_manager ":$display"; then
  echo "No window manager installed (e.g. the package openbox): the dialogs have no frames." >&2
fi

DISPLAY=":$display" "$build/bin/talvik" &
talvik_pid=$!

vnc_port=5900
if command -v x11vnc >/dev/null 2>&1; then
  while (exec 3<>"/dev/tcp/127.0.0.1/$vnc_port") 2>/dev/null; do vnc_port=$((vnc_port + 1)); done
  x11vnc -display ":$display" -localhost -rfbport "$vnc_port" -forever -shared -nopw -quiet \
    >/dev/null 2>&1 &
  vnc_pid=$!
fi

cat <<MSG
No display here: TALVIK runs on the virtual X display :$display${wm_name:+ with the window manager $wm_name}.
MSG
if [ -n "$vnc_pid" ]; then
  cat <<MSG
  - To use the window, connect a VNC viewer to 127.0.0.1:$vnc_port on this machine
    (from another computer: ssh -L $vnc_port:127.0.0.1:$vnc_port <this machine>,
    then connect the viewer to localhost:$vnc_port).
MSG
fi
cat <<MSG
  - A picture of its screen is written every 3 seconds to
      $shot
    (open it with any image viewer; it follows what the program shows).
  - On a machine with a desktop, simply run $build/bin/talvik.
  - Try it: menu "Соединение" > "База узлов учета...", pick "КРОНТ (TCP)" under
    "Демо: TCP" (or the UDP one) and press OK: the meter is found and the
    window fills with its configuration.
Press Ctrl+C to end.
MSG

while kill -0 "$talvik_pid" 2>/dev/null; do
  if command -v import >/dev/null 2>&1; then
    import -display ":$display" -window root "$shot.tmp.png" 2>/dev/null && mv "$shot.tmp.png" "$shot" || true
  fi
  sleep 3
done
wait "$talvik_pid" || true
