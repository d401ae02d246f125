#!/usr/bin/env bash
# saucetag on real files: the tag's bytes, an old tag refused or replaced, bad options refused with
# the file untouched.
# Usage: saucetag_e2e.sh SAUCETAG WORKDIR
set -euo pipefail
saucetag=$(realpath "$1")
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }
refused() {  # refused FILE ARGS...: saucetag fails and FILE stays as it was
  local file=$1
  shift
  local before
  before=$(od -An -tx1 "$file")
  if "$saucetag" "$@" 2>/dev/null; then fail "accepted: $*"; fi
  [ "$(od -An -tx1 "$file")" = "$before" ] || fail "changed the file: $*"
}

printf 'ANSI\x1b[0m' >art.ans  # 8 bytes
"$saucetag" --title="ice fire ░▒▓" --author=lumen --group=plonkari --date=19961031 \
  --datatype=1 --filetype=1 --tinfo1=80 --tinfo2=25 --flags=2 --tinfos="IBM VGA" art.ans
[ "$(stat -c %s art.ans)" = $((8 + 1 + 128)) ] || fail "tagged size $(stat -c %s art.ans)"
{
  printf 'ANSI\x1b[0m\x1aSAUCE00'
  printf 'ice fire \xb0\xb1\xb2%23s' ''
  printf 'lumen%15splonkari%12s19961031' '' ''
  printf '\x08\x00\x00\x00\x01\x01\x50\x00\x19\x00\x00\x00\x00\x00\x00\x02IBM VGA'
  head -c 15 /dev/zero
} >expected.ans
cmp art.ans expected.ans || fail "the tagged file's bytes differ"

refused art.ans --title=again --author=a --group=g art.ans
"$saucetag" --replace --title=again --author=a --group=g --date=20000229 art.ans
[ "$(stat -c %s art.ans)" = 137 ] || fail "--replace changed the size"
[ "$(head -c 8 art.ans)" = "$(printf 'ANSI\x1b[0m')" ] || fail "--replace touched the art"
[ "$(tail -c 128 art.ans | head -c 42 | tail -c 35 | tr -d ' ')" = again ] || fail "title not replaced"
[ "$(tail -c 128 art.ans | od -An -tu4 -j 90 -N 4 | tr -d ' ')" = 8 ] || fail "size field"

printf 'plain' >plain.txt
refused plain.txt --title="$(printf '%36s' x)" --author=a --group=g plain.txt
refused plain.txt --title=t --author=a --group=g --date=19961301 plain.txt
refused plain.txt --title=t --author=a --group=g --datatype=256 plain.txt
refused plain.txt --title=t --author=a --group=g --tinfo1=-1 plain.txt
refused plain.txt --title="€" --author=a --group=g plain.txt
refused plain.txt --title=t --author=a plain.txt
refused plain.txt --title=t --author=a --group=g --bogus=1 plain.txt
if "$saucetag" --title=t --author=a --group=g . 2>/dev/null; then fail "tagged a directory"; fi
if "$saucetag" --title=t --author=a --group=g missing 2>/dev/null; then fail "tagged nothing"; fi
[ ! -e missing ] || fail "created a missing file"

# Without --date the date is today's, or SOURCE_DATE_EPOCH's for a reproducible build.
SOURCE_DATE_EPOCH=846792000 "$saucetag" --title=t --author=a --group=g plain.txt
[ "$(tail -c 128 plain.txt | head -c 90 | tail -c 8)" = 19961031 ] || fail "SOURCE_DATE_EPOCH"
echo "saucetag end-to-end: ok"
