#!/usr/bin/env bash
# What our programs cost a person's machine, side by side with a DOS emulator in the same run:
#  - DOSBox (Debian's dosbox) running a 15-byte program that only polls the retrace (POLL.COM);
#  - SDL's own floor: an empty window with an audio device (bench/sdl_floor);
#  - still screens: artview's list, appform's form, packview after its glide (music unheard);
#  - music at a still screen: packview's main screen, appgen's "(anykey)" prompt;
#  - an animation: packview gliding over a 255-row file;
#  - the OPL synthesis alone (music_bench), and the time from a key to its picture (live_bench,
#    three runs in each front end).
# CPU is utime + stime from /proc/PID/stat over SECONDS, peak memory is VmHWM. The window runs
# under Xvfb with SDL's dummy audio driver (a device that takes samples in real time, so the music
# is synthesised as with a sound card) except where the music is unheard; the terminal runs under
# tmux (no sound there). Installs dosbox when it is missing (it runs POLL.COM and nothing else).
# Usage: bench/idle_side_by_side.sh BUILD_DIR [SECONDS=20]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-20}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v dosbox >/dev/null && [ "$(id -u)" = 0 ]; then
  apt-get install -y dosbox >/dev/null 2>&1 ||
    { apt-get update >/dev/null 2>&1 && apt-get install -y dosbox >/dev/null 2>&1; } || true
fi
NEEDED_TOOLS=(Xvfb xdotool tmux python3 dosbox)
source "$(dirname "$0")/live_common.sh"
start_xvfb
export HOME=$work  # DOSBox writes its configuration there

cp -r "$source_dir/examples/pack" pack
printf '\xba\xda\x03\xec\xa8\x08\x74\xfb\xec\xa8\x08\x75\xfb\xeb\xf4' > POLL.COM
python3 - <<'PY'
with open('pack/TALL.ANS', 'wb') as f:
    for n in range(1, 256):
        f.write(b'\x1b[0;3%dm\xb2\xb1\xb0 row %3d ' % (n % 8, n) + b'\xfa' * (n % 60) + b'\r\n')
PY

rows=()
peak_mb() { awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
# row WHAT WHERE PID SETTLE: CPU over $seconds after SETTLE seconds, and the peak memory.
row() {
  sleep "$4"
  local cpu
  cpu=$(cpu_over "$3" "$seconds")
  rows+=("$(printf '%-46s %-9s %8s %9s MB' "$1" "$2" "$cpu" "$(peak_mb "$3")")")
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# window WHAT SETTLE AUDIO COMMAND...: in the window (AUDIO: dummy, or none for no device).
window() {
  local what=$1 settle=$2 audio=$3
  shift 3
  (cd pack && SDL_AUDIODRIVER=$audio exec "$@" >/dev/null 2>&1) &
  local pid=$!
  row "$what" window "$pid" "$settle"
  stop "$pid"
}
# terminal WHAT SETTLE COMMAND...: under tmux, 100x30.
terminal() {
  local what=$1 settle=$2
  shift 2
  rm -f tty.pid
  { echo 'echo $$ > tty.pid; cd pack'; printf 'exec'; printf ' %q' "$@"; echo; } > run.sh
  tmux_ new-session -d -x 100 -y 30 "sh $work/run.sh"
  for _ in $(seq 50); do [ -s tty.pid ] && break; sleep 0.1; done
  local pid
  pid=$(cat tty.pid)
  row "$what" terminal "$pid" "$settle"
  kill "$pid" 2>/dev/null || true
  sleep 0.5
}

glide_keys="x"  # the prompt passes at once; the glide starts 5.8 s in and lasts 6.6 s
window "DOSBox 0.74, POLL.COM (retrace polling)" 4 dummy dosbox "$work/POLL.COM"
window "SDL floor: empty window, audio device" 3 dummy "$build/bench/sdl_floor"
window "artview, the list (still)" 3 dummy "$build/artview/artview" --display=sdl
terminal "artview, the list (still)" 3 "$build/artview/artview" --display=tty
window "appform, the form (still, cursor blinks)" 4 dummy "$build/appform/appform" --display=sdl --keys=x
terminal "appform, the form (still, cursor blinks)" 4 "$build/appform/appform" --display=tty --keys=x
window "packview, glide finished (music unheard)" 14 none "$build/packview/packview" --display=sdl \
  "--keys=$glide_keys" TALL.ANS
terminal "packview, glide finished (music unheard)" 14 \
  "$build/packview/packview" --display=tty "--keys=$glide_keys" TALL.ANS
window "packview, main screen (shimmer, music)" 8 dummy "$build/packview/packview" --display=sdl
terminal "packview, main screen (shimmer)" 8 "$build/packview/packview" --display=tty
window "appgen, (anykey) prompt (noise, music)" 13 dummy "$build/appgen/appgen" --display=sdl
terminal "appgen, (anykey) prompt (noise)" 13 "$build/appgen/appgen" --display=tty

# Gliding: 5 s of the glide's 6.6 s.
glide_seconds=$seconds
seconds=5
window "packview, gliding (music unheard)" 6.4 none "$build/packview/packview" --display=sdl \
  "--keys=$glide_keys" TALL.ANS
terminal "packview, gliding" 6.4 "$build/packview/packview" --display=tty "--keys=$glide_keys" \
  TALL.ANS
seconds=$glide_seconds

# The OPL synthesis alone: CPU time per second of the song, as a share of one core.
opl=$("$build/bench/music_bench" --benchmark_filter='BM_SongSecond/0/' --benchmark_format=csv 2>/dev/null |
  awk -F, '/BM_SongSecond/ { printf "%.2f%%", $4 / 10 }')

# Key to picture, inside the process: three runs in each front end, 20 keys each.
latency=()
for run in 1 2 3; do
  "$build/bench/live_bench" --display=sdl --rate-seconds=3 --cpu-seconds=3 --keys=20 \
    --out="sdl$run.txt" 2>/dev/null &
  bench=$!
  for _ in $(seq 50); do
    w=$(xdotool search --onlyvisible --name '^live_bench$' 2>/dev/null | head -1) && [ -n "$w" ] && break
    sleep 0.2
  done
  [ -n "${w:-}" ] && xdotool windowfocus "$w"
  wait "$bench" || true
  latency+=("window   run $run: $(grep '^key to screen' "sdl$run.txt" | cut -d: -f2-)")
  tmux_ new-session -d -s "live$run" -x 100 -y 30 \
    "\"$build/bench/live_bench\" --display=tty --rate-seconds=3 --cpu-seconds=3 --keys=20 \
     '--key-command=tmux -S $work/tmux.sock send-keys -t live$run x' --out=tty$run.txt"
  for _ in $(seq 300); do [ -s "tty$run.txt" ] && break; sleep 0.1; done
  latency+=("terminal run $run: $(grep '^key to screen' "tty$run.txt" | cut -d: -f2-)")
done

echo "== idle side by side: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo) =="
printf '%-46s %-9s %8s %12s\n' "what" "where" "cpu" "peak memory"
printf '%s\n' "${rows[@]}"
echo "OPL synthesis alone (music_bench, Nuked OPL3, 1 s of song): $opl of one core"
echo "key to picture (live_bench: ReadKey, a character written per key):"
printf '  %s\n' "${latency[@]}"
