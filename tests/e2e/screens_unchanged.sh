#!/usr/bin/env bash
# The README's pictures (docs/screens/*.png) and animations (*.gif) are what scripts/screenshots.sh
# makes of the programs as built: each is made again into a scratch folder and compared, pictures
# pixel for pixel, animations (recorded in virtual time, so the same on every machine) byte for
# byte.
# Usage: screens_unchanged.sh SOURCE_DIR BUILD_DIR WORKDIR
set -euo pipefail
source=$1 build=$2 work=$3
command -v compare >/dev/null || { echo "imagemagick's compare is missing"; exit 77; }
rm -rf "$work" && mkdir -p "$work"
"$source/scripts/screenshots.sh" -B "$build" -o "$work" >"$work/log" 2>&1 ||
  { cat "$work/log" >&2; echo "FAIL: scripts/screenshots.sh" >&2; exit 1; }
if grep -q "^skipped" "$work/log"; then
  cat "$work/log"
  exit 77
fi
count=0
for committed in "$source"/docs/screens/*.png; do
  name=$(basename "$committed")
  [ -f "$work/$name" ] || { echo "FAIL: the script no longer makes $name" >&2; exit 1; }
  differing=$(compare -metric AE "$committed" "$work/$name" null: 2>&1 || true)
  [ "$differing" = 0 ] || {
    echo "FAIL: docs/screens/$name differs from what the programs show now in $differing pixels" \
         "(scripts/screenshots.sh ${name%.png} remakes it)" >&2
    exit 1
  }
  count=$((count + 1))
done
for committed in "$source"/docs/screens/*.gif; do
  name=$(basename "$committed")
  cmp -s "$committed" "$work/$name" ||
    { echo "FAIL: docs/screens/$name differs from what the programs show now" >&2; exit 1; }
  count=$((count + 1))
done
echo "$count pictures and animations match the programs"
