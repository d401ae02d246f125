#!/usr/bin/env bash
# The live front ends measured in real time, with figures printed at the end:
#  - CPU of the demo program waiting for a key (its title faded in), over CPU_SECONDS, in the
#    window under Xvfb (also while recording with --record) and in the terminal under tmux
#    (utime + stime from /proc/PID/stat);
#  - live_bench in both: the frame rate over RATE_SECONDS of wall clock, the CPU with blinking
#    text and the cursor on the screen, and in the window the frames from a key (typed with
#    xdotool) to its picture.
# Usage: bench/live_bench.sh BUILD_DIR [CPU_SECONDS=60] [RATE_SECONDS=10]
set -euo pipefail
build=$(cd "$1" && pwd)
cpu_seconds=${2:-60}
rate_seconds=${3:-10}
pcdemo=$build/demo/pcdemo
live_bench=$build/bench/live_bench
NEEDED_TOOLS=(Xvfb xdotool tmux)
source "$(dirname "$0")/live_common.sh"
start_xvfb

results=()

# The demo in the window: 5 s for the window and the fade, then the measurement.
"$pcdemo" --display=sdl >/dev/null 2>&1 &
demo=$!
sleep 5
results+=("pcdemo waiting for a key, window (Xvfb): cpu $(cpu_over "$demo" "$cpu_seconds") of one core over ${cpu_seconds} s")
kill "$demo"
wait "$demo" 2>/dev/null || true

# The same, recorded (--record): what recording an idle screen costs above it.
"$pcdemo" --display=sdl --record="$work/idle.gif" >/dev/null 2>&1 &
demo=$!
sleep 5
results+=("pcdemo waiting for a key, window (Xvfb), recording: cpu $(cpu_over "$demo" "$cpu_seconds") of one core over ${cpu_seconds} s")
kill "$demo"
wait "$demo" 2>/dev/null || true
results+=("  its recording: $(stat -c %s "$work/idle.gif" 2>/dev/null || echo no) bytes")

# The demo in the terminal.
tmux_ new-session -d -x 100 -y 30 "sh -c 'echo \$\$ > demo.pid; exec \"$pcdemo\" --display=tty'"
sleep 5
demo=$(cat demo.pid)
results+=("pcdemo waiting for a key, terminal (tmux): cpu $(cpu_over "$demo" "$cpu_seconds") of one core over ${cpu_seconds} s")
kill "$demo"
sleep 1

# live_bench in the window; keys are typed into it once it has the focus.
"$live_bench" --display=sdl --rate-seconds="$rate_seconds" --cpu-seconds="$cpu_seconds" \
  --keys=30 --out=sdl.txt 2>/dev/null &
bench=$!
window=
for _ in $(seq 50); do
  window=$(xdotool search --onlyvisible --name '^live_bench$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] && xdotool windowfocus "$window"
wait "$bench"

# live_bench in the terminal.
tmux_ new-session -d -x 100 -y 30 "\"$live_bench\" --display=tty --rate-seconds=$rate_seconds --cpu-seconds=$cpu_seconds --keys=0 --out=tty.txt"
for _ in $(seq $((rate_seconds * 10 + cpu_seconds * 10 + 300))); do [ -s tty.txt ] && break; sleep 0.1; done

echo "== live front ends =="
printf '%s\n' "${results[@]}"
echo "-- live_bench, window (Xvfb) --"
cat sdl.txt
echo "-- live_bench, terminal (tmux) --"
cat tty.txt
