#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS on the seed corpus kept in the repository
# (fuzz/corpus/<target>/, the sample pack's art for the art targets, the build's own songs for the
# module target, the zipped pack for the archive target), two at a time, inputs up to 4 KB. New
# inputs go to a scratch folder, never to the repository. Prints each target's executions per
# second; any finding (a crash, undefined behaviour, a leak, a timeout, too much memory) fails the
# run, with the input that caused it in base64 and its saved copy kept.
# Usage: scripts/fuzz.sh SECONDS [PRESET]   (PRESET: one built with ARTSCENE_FUZZ=ON; default
# "fuzz", CI uses "sanitize")
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
seconds=${1:?usage: scripts/fuzz.sh SECONDS [PRESET]}
preset=${2:-fuzz}
jobs=${FUZZ_JOBS:-$(nproc)}

build=$(cmake --preset "$preset" | sed -n 's/^-- Build files have been written to: //p')
if ! grep -q '^ARTSCENE_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "fuzz.sh: the $preset preset is not built with ARTSCENE_FUZZ=ON" >&2
  exit 2
fi
cmake --build --preset "$preset" --target fuzz_targets -j "$(nproc)"

work=$(mktemp -d "${TMPDIR:-/tmp}/artscene-fuzz-XXXXXX")
echo "fuzz.sh: $seconds s per target, $jobs at a time; logs and findings in $work"

# The seeds of a target: its own, then whatever else of ours fits its input.
seeds_of() {
  local target=$1
  [ -d "$repo/fuzz/corpus/$target" ] && echo "$repo/fuzz/corpus/$target"
  case $target in
    text_loader | text_renderer | packview_interpreter | load_ansi | render_text_art | \
      packview_ansi | sauce)
      echo "$repo/examples/pack"
      ;;
    hsc_module)
      [ -d "$build/songs" ] && echo "$build/songs"
      ;;
    archive_dir)
      echo "$repo/examples"  # the zipped pack, and the art it holds
      ;;
  esac
  return 0
}

run_target() {
  local target=$1
  mkdir -p "$work/$target/corpus"
  # An input that takes over 10 s, or memory beyond 2 GB, is a finding too.
  mapfile -t seeds < <(seeds_of "$target")
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/$target/" \
    "$work/$target/corpus" "${seeds[@]}" >"$work/$target/log" 2>&1
}

targets=()
for binary in "$build"/fuzz/fuzz_*; do
  [ -x "$binary" ] && targets+=("${binary##*/fuzz_}")
done

pids=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$target" &
  pids+=($!)
done
statuses=()
for pid in "${pids[@]}"; do
  status=0
  wait "$pid" || status=$?
  statuses+=("$status")
done

failed=0
printf '%-22s %10s %12s %8s\n' target "execs/s" inputs corpus
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log=$work/$target/log
  rate=$(sed -n 's/^stat::average_exec_per_sec:[[:space:]]*//p' "$log" | tail -n 1)
  runs=$(sed -n 's/^stat::number_of_executed_units:[[:space:]]*//p' "$log" | tail -n 1)
  corpus=$(find "$work/$target/corpus" -type f | wc -l)
  printf '%-22s %10s %12s %8s\n' "$target" "${rate:-?}" "${runs:-?}" "$corpus"
  mapfile -t findings < <(find "$work/$target" -maxdepth 1 -type f \
    \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \))
  if [ "${statuses[$i]}" -ne 0 ] || [ ${#findings[@]} -gt 0 ]; then
    failed=1
    echo "==== fuzz_$target: a finding (exit status ${statuses[$i]})"
    tail -n 60 "$log"
    for finding in "${findings[@]}"; do
      echo "---- $finding ($(stat -c %s "$finding") bytes), base64:"
      base64 "$finding"
    done
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz.sh: findings above; replay one with: $build/fuzz/fuzz_TARGET FILE" >&2
  exit 1
fi
rm -rf "$work"
echo "fuzz.sh: no findings"
