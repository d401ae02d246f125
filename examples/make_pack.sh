#!/usr/bin/env bash
# Makes our sample art pack: tools/make_pack.py draws the ANSI files, saucetag appends each one's
# SAUCE record (all but OLDSKOOL.ANS, which has none on purpose).
# Usage: make_pack.sh SAUCETAG OUTDIR   (examples/pack is the committed result)
set -euo pipefail
saucetag=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
python3 "$here/../tools/make_pack.py" "$out"

# FILE | title | author | group | date
records=(
  "ZULLOGO.ANS|zul logo for the october pack|kRoMe|ZUL|19961031"
  "NITECITY.ANS|nite city|vapour|ZUL|19961027"
  "TOWER.ANS|the tower, top to roots|nullbyte|ZUL|19961029"
  "NEON.ANS|open 24 hours|lumen|MiRAGE|19961012"
  "FIRE.ANS|burn the board down|pyre|ZUL|19961030"
  "PUMPKIN.ANS|happy halloween 1996|vapour|ZUL|19961031"
  "SEADIVE.ANS|a long way down|vapour|ZUL|19961028"
  "SPECTRUM.ANS|shade chart|zul|ZUL|19961030"
  "ZULINFO.ANS|zul pack info and member list|zul|ZUL|19961031"
  "EXTRA/ICE.ANS|ice logo|frostbyte|ZUL|19961015"
  "EXTRA/BBSAD.ANS|the moon bbs advert|kRoMe|ZUL|19961020"
)
for record in "${records[@]}"; do
  IFS='|' read -r file title author group date <<<"$record"
  "$saucetag" --title="$title" --author="$author" --group="$group" --date="$date" \
    --datatype=1 --filetype=1 --tinfo1=80 "$out/$file"
done
