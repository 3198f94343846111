#!/usr/bin/env bash
# The serial tests under Wine: the Linux build's kront-emu serves a pty as a
# direct line and another behind a Hayes modem, the Wine prefix's
# dosdevices/com7 and com8 point at them (Wine maps COM ports to devices that
# way), and the Windows test program talks to \\.\COM7 and \\.\COM8 through
# Transport.dll. Arguments: <Linux kront-emu> <wine-run.sh> <test .exe> [args].
set -euo pipefail
emulator=$1 wine_run=$2 program=$3
shift 3
[ -x "$emulator" ] || { echo "the Linux build's kront-emu is missing: $emulator" >&2; exit 1; }
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_emulator() {  # name, line option
  "$emulator" "$2" --firmware 16 --frozen --password 12 --log "$work/$1.log" >"$work/$1.out" 2>&1 &
  pids+=($!)
}
pty_of() {  # name: waits for the READY line and prints the pty
  for _ in $(seq 100); do
    grep -q '^READY PTY ' "$work/$1.out" && break
    sleep 0.05
  done
  sed -n 's/^READY PTY //p' "$work/$1.out"
}
start_emulator direct --pty
start_emulator modem --modem-pty
pty=$(pty_of direct)
modem_pty=$(pty_of modem)
[ -n "$pty" ] && [ -n "$modem_pty" ] || { echo "kront-emu did not start: $(cat "$work"/*.out)" >&2; exit 1; }

prefix=${TALVIK_WINEPREFIX:?the test stage sets TALVIK_WINEPREFIX}
"$wine_run" cmd /c exit  # creates the prefix when it is not there yet
ln -sfn "$pty" "$prefix/dosdevices/com7"
ln -sfn "$modem_pty" "$prefix/dosdevices/com8"
TALVIK_TEST_COM=7 TALVIK_TEST_EMULOG="Z:$work/direct.log" \
  TALVIK_TEST_MODEM_COM=8 TALVIK_TEST_MODEM_EMULOG="Z:$work/modem.log" "$wine_run" "$program" "$@"
