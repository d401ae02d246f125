#!/usr/bin/env bash
# Browsing art packs kept zipped, beside the same packs unpacked on disk, headless artview runs
# timed as whole processes by farm-bench (A = the archive, B = the folder; medians):
#  - listing a 256-entry, 10 MB ZIP (Enter on it from the drive's root: the list with every
#    file's SAUCE record probed), against the unpacked folder;
#  - Enter on a 1 MB entry to its first frame: (list + view) - (list), ZIP against folder;
#  - peak memory browsing a 50 MB pack: into each of its five folders and back, every file's
#    record probed, as a ZIP and as a solid 7z, against the folder.
# Usage: bench/archive_bench.sh BUILD_DIR [RUNS=5]
#
# Medians of 11 runs on the 2-core development machine (shared, noisy), 2026-12-13, wall / peak:
#   list256  ZIP 11 ms / 12.4 MiB        folder 12 ms / 11.7 MiB
#   view50   ZIP 13 ms / 13.5 MiB        folder  7 ms / 11.7 MiB   (list + Enter on the 1 MB file)
#   walk50   ZIP 32 ms / 19.4 MiB        folder 10 ms / 11.5 MiB
#   walk50   solid 7z 1.13 s / 37.0 MiB  folder 11 ms / 11.6 MiB   (50 MB unpacked at the listing)
# The lists probe the SAUCE records of the rows on screen, as the viewers do.
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
artview=$build/artview/artview
command -v farm-bench >/dev/null || { echo "archive_bench.sh: farm-bench is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_bench_packs.py" "$work/packs"

# One drive a pack: the folder, or the archive alone, so the pack is the first row.
for pack in PACK256 PACK50; do
  mkdir -p "$work/dir-$pack" "$work/zip-$pack"
  mv "$work/packs/$pack" "$work/dir-$pack/$pack"
  mv "$work/packs/$pack.ZIP" "$work/zip-$pack/$pack.ZIP"
done
mkdir -p "$work/7z-PACK50" && mv "$work/packs/PACK50.7Z" "$work/7z-PACK50/" 2>/dev/null || true

bench() {  # bench NAME KEYS: A on the ZIP, B on the folder of the same pack
  local name=$1 keys=$2 pack=$3
  farm-bench -n "$runs" --timeout 600 \
    --vs "$artview --display=none --drive=C:$work/dir-$pack --keys=$keys" \
    -- "$artview" --display=none --drive="C:$work/zip-$pack" --keys="$keys" >"$work/$name.txt" 2>&1
  echo "== $name (A: ZIP, B: folder)"
  cat "$work/$name.txt"
}

# The list of PACK256: Enter on the pack, Esc (the script then ends the run).
bench list256 "<Enter><Esc>" PACK256
# Enter on BIG.ANS (the first file of PACK50, below its five folders), to the view, Esc twice.
bench list50 "<Enter><Esc>" PACK50
bench view50 "<Enter><Down><Down><Down><Down><Down><Down><Enter><Esc><Esc>" PACK50
# Into each of the five folders and back out: every file of the 50 MB probed.
walk="<Enter>"
for d in 1 2 3 4 5; do
  walk+="$(printf '<Down>%.0s' $(seq $d))<Enter><Home><Enter>"
done
walk+="<Esc>"
bench walk50 "$walk" PACK50
if [ -e "$work/7z-PACK50/PACK50.7Z" ]; then
  farm-bench -n "$runs" --timeout 600 \
    --vs "$artview --display=none --drive=C:$work/dir-PACK50 --keys=$walk" \
    -- "$artview" --display=none --drive="C:$work/7z-PACK50" --keys="$walk" >"$work/walk50-7z.txt" 2>&1
  echo "== walk50 (A: solid 7z, B: folder)"
  cat "$work/walk50-7z.txt"
fi
