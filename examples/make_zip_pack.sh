#!/usr/bin/env bash
# Makes our second sample pack as it would be published, zipped: tools/make_pack.py draws the
# March 1997 pieces, saucetag appends each ANSI file's SAUCE record, and make_pack.py packs the
# folder as a ZIP that comes out the same, byte for byte, on every run.
# Usage: make_zip_pack.sh SAUCETAG ZIPFILE   (examples/ZUL0397.ZIP is the committed result)
set -euo pipefail
saucetag=$1
zip=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/../tools/make_pack.py" --second "$work/pack"

# FILE | title | author | group | date
records=(
  "ZULSPRNG.ANS|zul logo for the march pack|kRoMe|ZUL|19970328"
  "RAINDAY.ANS|rain on the roofs|vapour|ZUL|19970319"
  "ARCADE.ANS|insert coin|pyre|ZUL|19970324"
  "LOGOS/MIRAGE.ANS|mirage logo|frostbyte|ZUL|19970311"
)
for record in "${records[@]}"; do
  IFS='|' read -r file title author group date <<<"$record"
  "$saucetag" --title="$title" --author="$author" --group="$group" --date="$date" \
    --datatype=1 --filetype=1 --tinfo1=80 "$work/pack/$file"
done
rm -f "$zip"
python3 "$here/../tools/make_pack.py" --zip "$work/pack" "$zip"
