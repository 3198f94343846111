# Sourced by scripts/run.sh: two emulated meters on 127.0.0.1 (one over TCP,
# one over UDP; an emulator serves one line) and a demo NodeBase.dat beside
# the program whose nodes reach them. An existing NodeBase.dat is kept.
#
#   start_demo_meters BIN_DIR    starts them, writes the base when missing
#   stop_demo_meters             stops what start_demo_meters started
#
# Ports: TALVIK_DEMO_TCP_PORT (default 50501), TALVIK_DEMO_UDP_PORT (50502).
# They stay the same from run to run, because the demo base keeps them.

demo_meter_pids=()

demo_meter_start_one() {   # BIN_DIR LINE PORT
  local bin=$1 line=$2 port=$3 out
  out=$(mktemp)
  "$bin/kront-emu" "--$line" "$port" --bind 127.0.0.1 --firmware 21 >"$out" 2>&1 &
  local pid=$!
  for _ in $(seq 50); do
    grep -q '^READY' "$out" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if grep -q '^READY' "$out"; then
    demo_meter_pids+=("$pid")
    echo "Emulated meter: $(grep '^READY' "$out" | head -1 | cut -d' ' -f2-) (network number 1, firmware 21)"
  else
    echo "The emulated meter on $line port $port did not start:" >&2
    cat "$out" >&2
    kill "$pid" 2>/dev/null || true
  fi
  rm -f "$out"
}

start_demo_meters() {
  local bin=$1
  local tcp=${TALVIK_DEMO_TCP_PORT:-50501} udp=${TALVIK_DEMO_UDP_PORT:-50502}
  if [ ! -x "$bin/kront-emu" ]; then
    echo "No emulator in $bin; starting the configurator without demo meters." >&2
    return 0
  fi
  demo_meter_start_one "$bin" tcp "$tcp"
  demo_meter_start_one "$bin" udp "$udp"
  if [ -x "$bin/make_demo_base" ]; then
    "$bin/make_demo_base" "$bin" "$tcp" "$udp" || true
  fi
}

stop_demo_meters() {
  local pid
  for pid in "${demo_meter_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${demo_meter_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  demo_meter_pids=()
}
