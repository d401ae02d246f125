#!/usr/bin/env bash
# Key scripts measured: wall time and peak memory of a headless artview run given a 10 MB key
# script file, against the same run with a script of one step, so that what the script costs
# shows apart from the program. Two scripts of 10 MB: typed text with a named key and a wait on
# every line (read, parsed and held for the run, which stops after one second of virtual time),
# and checkpoints only (<mark m>, every one of them run when the program first waits for a key).
# Usage: bench/key_script_bench.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
artview=$build/artview/artview
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

python3 - <<'PY'
import random
random.seed(1996)
letters = "abcdefghijklmnopqrstuvwxyz0123456789 "
with open("typed.keys", "w") as f:
    while f.tell() < 10 * 1024 * 1024:
        f.write("".join(random.choice(letters) for _ in range(90)) + "<Down><wait 5>\n")
with open("marks.keys", "w") as f:
    f.write("<mark m>" * (10 * 1024 * 1024 // 8) + "a")
with open("tiny.keys", "w") as f:
    f.write("<wait 5>\n")
PY

# run NAME SCRIPT MAX_SECONDS: prints "NAME: SIZE bytes, WALL s, PEAK KB".
run() {
  /usr/bin/time -f "%e %M" -o "$1.time" "$artview" --display=none --keys-file="$2" \
    --max-seconds="$3" >/dev/null 2>&1 || true
  read -r wall peak < <(tail -n 1 "$1.time")
  printf '%-34s %10d bytes  %6.2f s  peak %7d KB\n' "$1" "$(stat -c %s "$2")" "$wall" "$peak"
}

run "one step" tiny.keys 1
run "10 MB typed text" typed.keys 1
run "10 MB of checkpoints" marks.keys 10
