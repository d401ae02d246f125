#!/usr/bin/env bash
# A drive is a boundary: artview and packview browse a pack full of symbolic links (to files and
# folders inside it, out of it, up, to the host's root, in a loop, to nothing) mapped as C:. Only
# what lies on the drive is listed and entered; Del on every row and on every name typed as a
# mask touches nothing outside the drive. Checked by a checksum of the tree outside the drive
# before and after.
# Usage: boundary_e2e.sh ARTVIEW PACKVIEW PACKDIR WORKDIR
set -euo pipefail
artview=$1
packview=$2
pack=$3
work=$4
rm -rf "$work" && mkdir -p "$work/outside/deep" "$work/drive"
fail() { echo "FAIL: $*" >&2; exit 1; }

cp "$pack/FIRE.ANS" "$work/outside/VICTIM.ANS"
cp "$pack/NEON.ANS" "$work/outside/deep/DEEP.ANS"
cp "$pack/FIRE.ANS" "$pack/NEON.ANS" "$work/drive/"
mkdir -p "$work/drive/inner" && cp "$pack/FIRE.ANS" "$work/drive/inner/INSIDE.ANS"
ln -s inner "$work/drive/INLINK"
ln -s inner/INSIDE.ANS "$work/drive/FILELINK.ANS"
ln -s "$work/outside" "$work/drive/OUTDIR"
ln -s ../outside/VICTIM.ANS "$work/drive/OUTFILE.ANS"
ln -s .. "$work/drive/UP"
ln -s / "$work/drive/ROOT"
ln -s LOOP2 "$work/drive/LOOP1" && ln -s LOOP1 "$work/drive/LOOP2"
ln -s nothing "$work/drive/GONE.ANS"

checksum() { (cd "$work/outside" && find . -type f -print0 | sort -z | xargs -0 sha256sum) | sha256sum; }
before=$(checksum)

run() {  # run PROGRAM NAME KEYS: headless, C: mapped to the drive, started at its root
  local program=$1 name=$2 keys=$3
  set +e
  (cd "$work/drive" && "$program" --display=none --drive="C:$work/drive" --keys="$keys" \
     --max-seconds=600 --text-dump="$work/$name-end.txt" 2>"$work/$name.err")
  status=$?
  set -e
}

# artview: the list holds the files, the folder and the links that stay on the drive, no more.
run "$artview" list "<dump $work/list.txt><Esc>"
[ "$status" = 0 ] || fail "list: exit status $status: $(cat "$work/list.err")"
for name in FIRE.ANS NEON.ANS FILELINK.ANS INNER INLINK; do
  grep -q "$name" "$work/list.txt" || fail "$name is not listed"
done
for name in OUTDIR OUTFILE UP ROOT LOOP1 LOOP2 GONE; do
  grep -q "$name" "$work/list.txt" && fail "$name is listed: it leads out of the drive or nowhere"
done

# packview lists the same and shows a linked file that stays inside.
run "$packview" plist "<at 0>x<dump $work/plist.txt><Esc>"
for name in OUTDIR OUTFILE LOOP1 GONE; do
  grep -q "$name" "$work/plist.txt" && fail "packview lists $name"
done
grep -q "FILELINK" "$work/plist.txt" || fail "packview does not list the link inside the drive"
[ "$(checksum)" = "$before" ] || fail "packview changed a file outside the drive"

# Every way to name what lies outside, typed as a mask, then Del on whatever the list shows.
for mask in 'OUTDIR\*.*' 'UP\*.*' 'ROOT\*.*' '..\*.*' 'OUTDIR\DEEP\*.*'; do
  run "$artview" "mask" "<F2>$mask<Enter><dump $work/masked.txt><Del><Enter><Del><Esc>"
  grep -q "VICTIM\|DEEP.ANS" "$work/masked.txt" && fail "the mask $mask showed a file outside"
done
dels=""
for _ in $(seq 12); do dels+="<Del><Down>"; done
run "$artview" delete "$dels<Home>$dels<Esc>"
[ "$status" = 0 ] || fail "delete: exit status $status"
[ "$(checksum)" = "$before" ] || fail "artview changed a file outside the drive"
[ -f "$work/drive/inner/INSIDE.ANS" ] || fail "Del on a link inside the drive removed its target"

echo "drive boundary end-to-end: ok"
