# What the live benches share: the tools they need, a scratch folder (the current directory from
# here on, removed at the end), a virtual X server, a private tmux, and the CPU a process takes.
# Sourced by bench/*_bench.sh after `set -euo pipefail`; needs NEEDED_TOOLS set.

for tool in "${NEEDED_TOOLS[@]}"; do
  command -v "$tool" >/dev/null ||
    { echo "$(basename "$0"): $tool is not installed" >&2; exit 1; }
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

# Starts Xvfb on a free display and points DISPLAY at it.
start_xvfb() {
  exec 3> >(cat > display.txt)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 display.txt)"
}

tmux_() { tmux -S "$work/tmux.sock" -f /dev/null "$@"; }

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# cpu_over PID SECONDS: the share of one core the process takes over that many seconds.
cpu_over() {
  local before after
  before=$(ticks "$1")
  sleep "$2"
  after=$(ticks "$1")
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$2" \
    'BEGIN { printf "%.2f%%", 100 * t / hz / s }'
}
