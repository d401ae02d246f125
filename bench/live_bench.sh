#!/usr/bin/env bash
# The live front ends measured in real time, with figures printed at the end:
#  - CPU of the demo program waiting for a key (its title faded in), over CPU_SECONDS, in the
#    window under Xvfb and in the terminal under tmux (utime + stime from /proc/PID/stat);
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
for tool in Xvfb xdotool tmux; do
  command -v "$tool" >/dev/null || { echo "live_bench.sh: $tool is not installed" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  tmux -S "$work/tmux.sock" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

exec 3> >(cat > display.txt)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 display.txt)"
tmux_() { tmux -S "$work/tmux.sock" -f /dev/null "$@"; }

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# cpu_of PID: the share of one core the process takes over cpu_seconds.
cpu_of() {
  local before after
  before=$(ticks "$1")
  sleep "$cpu_seconds"
  after=$(ticks "$1")
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$cpu_seconds" \
    'BEGIN { printf "%.2f%%", 100 * t / hz / s }'
}

results=()

# The demo in the window: 5 s for the window and the fade, then the measurement.
"$pcdemo" --display=sdl >/dev/null 2>&1 &
demo=$!
sleep 5
results+=("pcdemo waiting for a key, window (Xvfb): cpu $(cpu_of "$demo") of one core over ${cpu_seconds} s")
kill "$demo"
wait "$demo" 2>/dev/null || true

# The demo in the terminal.
tmux_ new-session -d -x 100 -y 30 "sh -c 'echo \$\$ > demo.pid; exec \"$pcdemo\" --display=tty'"
sleep 5
demo=$(cat demo.pid)
results+=("pcdemo waiting for a key, terminal (tmux): cpu $(cpu_of "$demo") of one core over ${cpu_seconds} s")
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
