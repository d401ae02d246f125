#!/usr/bin/env bash
# A whole appgen application run, headless: the intro, the menus, all five pages of the ansi, ascii
# and vga position filled in, the save, the final and the closing screen (about 90 s of virtual
# time). Prints the virtual time, the wall-clock time and CPU time of each run and their ratio,
# the median of RUNS runs, once with the music unheard, once synthesised into a WAV file and once
# with the display recorded as an animated GIF (--record; its size is printed too).
# Usage: bench/appgen_run.sh BUILD_DIR [RUNS=5]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-5}
appgen=$build/appgen/appgen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Every field of the five pages (11, 10, 10, 9 and 10 of them) answered with a few letters; past
# the last field, "y" to save, a key on the final screen.
keys="<Enter><Enter><Space><Down><Space><Down><Space><Enter>"
for fields in 11 10 10 9 10; do
  for ((field = 1; field <= fields; field++)); do
    if ((fields == 11 && field == 3)); then keys+="XY<Enter>"; else keys+="zul $field<Enter>"; fi
  done
done
keys+="y<Enter><Enter>"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

measure() {  # measure LABEL [OPTION...]
  local label=$1
  shift
  local ratios=() walls=() cpus=() virtual=0
  for ((i = 0; i < runs; i++)); do
    rm -f XY-zul.app
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%U %S' -o cpu.txt "$appgen" --display=none "$@" --keys="$keys" 2>err.txt
    end=$(date +%s%N)
    [ -f XY-zul.app ] || { echo "appgen_run.sh: the run wrote no file: $(cat err.txt)" >&2; exit 1; }
    virtual=$(sed -n 's/^ended with status 0 at \([0-9]*\) ms.*/\1/p' err.txt)
    local wall_ms=$(((end - start) / 1000000))
    walls+=("$wall_ms")
    cpus+=("$(awk '{ printf "%d", ($1 + $2) * 1000 }' cpu.txt)")
    ratios+=("$(awk -v v="$virtual" -v w="$wall_ms" 'BEGIN { printf "%.0f", v / (w > 0 ? w : 1) }')")
  done
  printf '%-22s virtual %6.1f s   wall %6d ms   cpu %6d ms   virtual/real %5dx\n' "$label" \
    "$(awk -v v="$virtual" 'BEGIN { print v / 1000 }')" \
    "$(printf '%s\n' "${walls[@]}" | median)" "$(printf '%s\n' "${cpus[@]}" | median)" \
    "$(printf '%s\n' "${ratios[@]}" | median)"
}

echo "appgen, a whole application (code 9, five pages), median of $runs runs:"
measure "music unheard"
measure "music into a WAV" --wav="$work/run.wav"
measure "recording a GIF" --record="$work/run.gif"
echo "the recording: $(stat -c %s "$work/run.gif") bytes"
