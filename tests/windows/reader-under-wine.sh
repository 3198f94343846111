#!/usr/bin/env bash
# talvik-read.exe under Wine against the same emulated meters as the Linux
# build's talvik-read: both read a TCP and a UDP meter (frozen values) of one
# node base, and every report and summary line must be the same bytes. The
# file names carry the time of reading, so reports are matched by their
# <node>/<device> folder, and the time in each report's text is the one part
# left out of the comparison.
# Arguments: <Linux bin folder> <wine-run.sh> <Windows bin folder>.
set -euo pipefail
linux_bin=$1 wine_run=$2 windows_bin=$3
for f in kront-emu talvik-read make_demo_base Transport.so; do
  [ -e "$linux_bin/$f" ] || { echo "the Linux build's $f is missing in $linux_bin" >&2; exit 1; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_emulator() {  # line
  "$linux_bin/kront-emu" "--$1" 0 --frozen --firmware 21 --set 5=2.5 --log "$work/$1.log" >"$work/$1.out" 2>&1 &
  pids+=($!)
}
port_of() {  # line: waits for the READY line and prints the port
  for _ in $(seq 100); do
    grep -q '^READY ' "$work/$1.out" && break
    sleep 0.05
  done
  awk '/^READY/ {print $4}' "$work/$1.out"
}
start_emulator tcp
start_emulator udp
tcp=$(port_of tcp)
udp=$(port_of udp)
[ -n "$tcp" ] && [ -n "$udp" ] || { echo "kront-emu did not start" >&2; exit 1; }
mkdir -p "$work/program"
"$linux_bin/make_demo_base" "$work/program" "$tcp" "$udp" >/dev/null
: >"$work/talvik.INI"

"$linux_bin/talvik-read" --base "$work/program/NodeBase.dat" --ini "$work/talvik.INI" --all \
  --quiet --out "$work/linux"
"$wine_run" "$windows_bin/talvik-read.exe" --base "$work/program/NodeBase.dat" \
  --ini "$work/talvik.INI" --all --quiet --out "$work/windows"

# The reports with the time of reading taken out of their names and text,
# and the seconds a meter took out of the summary and the history (Wine on a
# loaded machine is slower than the Linux build).
normalise() {  # folder
  (cd "$1" && find . -type f | sort | while read -r f; do
    echo "== $(dirname "$f")/$(basename "$f" | sed 's/^[0-9]\{8\}-[0-9]\{6\}/<time>/')"
    seconds='s/^$//'
    case "$f" in *.csv) seconds='s/,[0-9][0-9]*\.[0-9][0-9]*,/,<seconds>,/g' ;; esac
    sed 's/[0-9]\{2\}[-.][0-9]\{2\}[-.][0-9]\{4\} [0-9]\{1,2\}:[0-9]\{2\}:[0-9]\{2\}/<time>/g; s/[0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\} [0-9]\{2\}:[0-9]\{2\}:[0-9]\{2\}/<time>/g; s/[0-9]\{8\}-[0-9]\{6\}/<time>/g' "$f" | sed "$seconds"
  done)
}
normalise "$work/linux" >"$work/linux.txt"
normalise "$work/windows" >"$work/windows.txt"
reports=$(grep -c '^== .*\.txt$' "$work/linux.txt" || true)
if [ "$reports" -lt 2 ]; then
  echo "the Linux build wrote $reports reports, expected one per meter:" >&2
  cat "$work/linux.txt" >&2
  exit 1
fi
if ! cmp -s "$work/linux.txt" "$work/windows.txt"; then
  echo "talvik-read.exe's reports differ from the Linux build's:" >&2
  diff "$work/linux.txt" "$work/windows.txt" | iconv -f cp1251 -t utf-8 -c >&2 || true
  exit 1
fi
# The console text in Cyrillic (the program sets the console's UTF-8 code
# page): --help says the same as on Linux, but for its two path lines and
# the Windows line ends.
help_lines() { grep -v -e '^База узлов учета здесь: ' -e '^Файл настроек здесь: '; }
"$linux_bin/talvik-read" --help | help_lines >"$work/help-linux.txt"
"$wine_run" "$windows_bin/talvik-read.exe" --help | tr -d '\r' | help_lines >"$work/help-windows.txt"
if ! cmp -s "$work/help-linux.txt" "$work/help-windows.txt"; then
  echo "talvik-read.exe --help differs from the Linux build's:" >&2
  diff "$work/help-linux.txt" "$work/help-windows.txt" >&2 || true
  exit 1
fi
echo "talvik-read.exe: $reports reports and the summary are byte-identical to the Linux build's; --help the same text"
