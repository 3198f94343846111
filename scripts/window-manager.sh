# Sourced by scripts/run.sh (and its test): a small window manager for the
# virtual display, so that the program's dialogs get frames and can be moved.
# start_window_manager DISPLAY starts the first one installed and sets
# wm_pid (empty when none is installed); its name goes to wm_name.

# Small and common first; each runs without a session of its own.
window_managers=(openbox fluxbox icewm xfwm4 matchbox-window-manager twm)

start_window_manager() {
  local display=$1
  wm_pid=""
  wm_name=""
  local wm
  for wm in "${window_managers[@]}"; do
    command -v "$wm" >/dev/null 2>&1 || continue
    DISPLAY="$display" "$wm" >/dev/null 2>&1 &
    wm_pid=$!
    wm_name=$wm
    return 0
  done
  return 1
}

# Whether a window manager runs on the display: an EWMH one names itself on
# the root window; any other holds the root window's redirection, which
# xprop cannot see, so the process itself is asked.
window_manager_running() {
  local display=$1
  [ -n "${wm_pid:-}" ] && kill -0 "$wm_pid" 2>/dev/null || return 1
  command -v xprop >/dev/null 2>&1 || return 0
  case "$wm_name" in
    twm | matchbox-window-manager) return 0 ;;
  esac
  DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
