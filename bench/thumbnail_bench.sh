#!/usr/bin/env bash
# The thumbnailer measured as a file manager runs it: one process per file, for every piece of the
# sample pack at 256 pixels (the "large" size) and at 128 (the "normal" one). Prints the wall time
# per file, the mean over ROUNDS passes of the whole pack, and the slowest single file.
# Usage: bench/thumbnail_bench.sh BUILD_DIR [ROUNDS=5]
set -euo pipefail
build=$(cd "$1" && pwd)
rounds=${2:-5}
thumbnailer=$build/tools/thumbnailer/artscene-thumbnailer
pack=$(cd "$(dirname "$0")/../examples/pack" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mapfile -t files < <(find "$pack" -type f -iname '*.ans' | sort)
now_ns() { date +%s%N; }
for size in 256 128; do
  total_ns=0 slowest_ns=0 slowest=
  for ((round = 0; round < rounds; round++)); do
    for file in "${files[@]}"; do
      start=$(now_ns)
      "$thumbnailer" -s "$size" "$file" "$scratch/thumb.png"
      took=$(($(now_ns) - start))
      total_ns=$((total_ns + took))
      if [ "$took" -gt "$slowest_ns" ]; then slowest_ns=$took slowest=$(basename "$file"); fi
    done
  done
  runs=$((rounds * ${#files[@]}))
  awk -v size="$size" -v files="${#files[@]}" -v rounds="$rounds" -v total="$total_ns" \
    -v runs="$runs" -v slowest="$slowest_ns" -v name="$slowest" 'BEGIN {
      printf "%d px: %d files x %d rounds: mean %.1f ms per file, slowest %.1f ms (%s)\n",
             size, files, rounds, total / runs / 1e6, slowest / 1e6, name }'
done
