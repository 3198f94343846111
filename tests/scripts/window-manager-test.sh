#!/usr/bin/env bash
# The run command's window manager on a virtual display: it starts, it
# manages the screen (a window it maps gets a frame: the frame is the
# window's new parent), and it stops with its process.
# Usage: window-manager-test.sh SOURCE_DIR; exit 77 (skipped) without a
# window manager installed.
set -euo pipefail
root=$1
source "$root/scripts/window-manager.sh"
fail() { echo "window-manager-test: $*" >&2; exit 1; }

installed=""
for wm in "${window_managers[@]}"; do command -v "$wm" >/dev/null 2>&1 && installed=$wm && break; done
[ -n "$installed" ] || { echo "no window manager installed: skipped"; exit 77; }

display=120
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=""
cleanup() {
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
  kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
[ -e "/tmp/.X11-unix/X$display" ] || fail "Xvfb did not start"

start_window_manager ":$display" || fail "start_window_manager found none"
[ "$wm_name" = "$installed" ] || fail "started $wm_name, expected $installed"
for _ in $(seq 100); do window_manager_running ":$display" && break; sleep 0.05; done
window_manager_running ":$display" || fail "$wm_name does not manage the display"

# A window mapped now is framed: its parent is no longer the root window.
if command -v xmessage >/dev/null 2>&1 && command -v xwininfo >/dev/null 2>&1; then
  DISPLAY=":$display" xmessage -name framed-probe "probe" 2>/dev/null &
  probe=$!
  framed=""
  for _ in $(seq 100); do
    tree=$(DISPLAY=":$display" xwininfo -root -tree 2>/dev/null || true)
    # The probe's window line is indented deeper than the root's children.
    if grep -E '^ {6,}0x[0-9a-f]+ "framed-probe"' <<<"$tree" >/dev/null ||
       grep -E '^ {6,}0x[0-9a-f]+ "probe"' <<<"$tree" >/dev/null; then
      framed=yes
      [ -n "${VERBOSE:-}" ] && echo "$tree"
      break
    fi
    sleep 0.05
  done
  kill "$probe" 2>/dev/null || true
  [ -n "$framed" ] || fail "$wm_name did not frame a window: $tree"
fi

kill "$wm_pid"
wait "$wm_pid" 2>/dev/null || true
window_manager_running ":$display" && fail "$wm_name still runs after its process ended"
echo "window-manager-test: $wm_name manages the virtual display"
exit 0
