#!/usr/bin/env bash
# packview measured, with figures printed at the end:
#  - loading a 100 MB file whose art never reaches row 255 (lines of text, colour codes and a
#    cursor-up each): wall time and peak memory of a headless run, and the virtual time the
#    loading takes on the emulated PC;
#  - the CPU of one core while the display glides over a 255-row file and while it is scrolled
#    with the keys (Page Down / Page Up every 400 ms), in the window under Xvfb and in the
#    terminal under tmux (utime + stime from /proc/PID/stat).
# Usage: bench/packview_bench.sh BUILD_DIR [SCROLL_SECONDS=10]
set -euo pipefail
build=$(cd "$1" && pwd)
scroll_seconds=${2:-10}
packview=$build/packview/packview
NEEDED_TOOLS=(Xvfb tmux python3)
source "$(dirname "$0")/live_common.sh"

python3 - <<'PY'
line = b'\x1b[0;1;3%dm zUl bench line %07d \x1b[0;34m' + b'\xdb\xb2\xb1\xb0' * 10 + b'\x1b[A\r\n'
with open('HUGE.ANS', 'wb') as f:
    n = 0
    while f.tell() < 100 * 1024 * 1024:
        f.write(line % (n % 8, n))
        n += 1
with open('TALL.ANS', 'wb') as f:
    for n in range(1, 256):
        f.write(b'\x1b[0;3%dm\xb2\xb1\xb0 row %3d ' % (n % 8, n) + b'\xfa' * (n % 60) + b'\r\n')
PY

results=()

# The 100 MB file, headless: the view blocks for Esc once the file is read through.
start=$(date +%s.%N)
/usr/bin/time -f "%M" -o huge.rss "$packview" --display=none --keys="<mark key>x<mark loaded><Esc>" \
  HUGE.ANS 2>huge.err || true
end=$(date +%s.%N)
key_ms=$(sed -n 's/^key \([0-9]*\) .*/\1/p' huge.err)
loaded_ms=$(sed -n 's/^loaded \([0-9]*\) .*/\1/p' huge.err)
results+=("100 MB file read through, headless: $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }') s wall clock for the whole run, peak memory $(cat huge.rss) KB, loading $((loaded_ms - key_ms)) ms of virtual time")

start_xvfb

# The prompt passes at once; the glide starts about 5.8 s after the start and lasts 460 frames
# (6.6 s); then the keys scroll.
keys="x<wait 7000>"
for _ in $(seq $((scroll_seconds * 3 + 10))); do keys="$keys<PgDn><wait 400><PgUp><wait 400>"; done
measure() {  # measure NAME PID
  sleep 6.2
  local glide scroll
  glide=$(cpu_over "$2" 5)
  sleep 2
  scroll=$(cpu_over "$2" "$scroll_seconds")
  results+=("$1: gliding $glide, scrolling with the keys $scroll of one core")
}

"$packview" --display=sdl --keys="$keys" TALL.ANS >/dev/null 2>&1 &
pid=$!
measure "window (Xvfb)" "$pid"
kill "$pid"
wait "$pid" 2>/dev/null || true

tmux_ new-session -d -x 100 -y 30 "sh -c 'echo \$\$ > pv.pid; exec \"$packview\" --display=tty --keys=\"$keys\" TALL.ANS'"
sleep 0.5
measure "terminal (tmux)" "$(cat pv.pid)"
kill "$(cat pv.pid)"

echo "== packview =="
printf '%s\n' "${results[@]}"
