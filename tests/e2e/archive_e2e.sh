#!/usr/bin/env bash
# Both viewers browsing a pack kept zipped (examples/ZUL0397.ZIP), headless, beside the same pack
# unpacked on disk: the same list with the same SAUCE titles, the same pictures, the F2 mask, ".."
# back to the folder that holds the archive, Del refused with nothing changed, and host paths into
# the archive on the command line. Then hostile
# archives (names that lead elsewhere, a bomb, encrypted and unknown methods, 100 000 entries, a
# truncated one, a file that only looks like one): each lists, each entry either shows or is
# refused, every run ends normally, and nothing on the drive changes.
# Usage: archive_e2e.sh ARTVIEW PACKVIEW REPO WORKDIR
set -euo pipefail
artview=$1
packview=$2
repo=$3
work=$4
rm -rf "$work" && mkdir -p "$work/zip" "$work/dir" "$work/hostile"
cp "$repo/examples/ZUL0397.ZIP" "$work/zip/"
python3 -m zipfile -e "$repo/examples/ZUL0397.ZIP" "$work/dir/ZUL0397.ZIP"

fail() { echo "FAIL: $*" >&2; exit 1; }
times() { local out=""; for ((i = 0; i < $2; ++i)); do out+="$1"; done; printf '%s' "$out"; }
row() { sed -n "${2}p" "$1"; }  # row FILE N
tree_sum() { (cd "$1" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec sha1sum {} + | sort); }

run() {  # run PROGRAM WHERE NAME KEYS [ARGS...]: one headless run with C: the folder WHERE
  local program=$1 where=$2 name=$3 keys=$4
  shift 4
  set +e
  "$program" --display=none --drive="C:$work/$where" --max-seconds=120 --keys="$keys" \
    --text-dump="$work/$name-end.txt" "$@" 2>"$work/$name.err"
  status=$?
  set -e
}

# ---- artview: the list of the pack, LOGOS and back, F2, each picture, ".." to the drive.
before=$(tree_sum "$work/zip")
pictures="<Down><Down><Enter><shot $work/WHERE-arcade.png><Esc>\
<Down><Down><Enter><shot $work/WHERE-rainday.png><Esc>\
<Down><Enter><shot $work/WHERE-zulsprng.png><Esc>\
<Home><Down><Enter><dump $work/WHERE-logos.txt><Down><Enter><shot $work/WHERE-mirage.png><Esc><Home><Enter>"
for where in zip dir; do
  run "$artview" "$where" "av-$where" "<Enter><dump $work/$where-list.txt>${pictures//WHERE/$where}\
<dump $work/$where-back.txt><F2>*.DIZ<Enter><dump $work/$where-mask.txt><F2>*.*<Enter>\
<Home><Enter><dump $work/$where-root.txt><Esc>"
  [ "$status" = 0 ] || fail "artview in $where: exit status $status ($(tail -1 "$work/av-$where.err"))"
done
grep -q "ARCADE.ANS  *insert coin  *pyre" "$work/zip-list.txt" || fail "no SAUCE title inside the ZIP"
grep -q "ZULSPRNG.ANS  *zul logo for the march pack  *kRoMe" "$work/zip-list.txt" ||
  fail "ZULSPRNG.ANS without its record inside the ZIP"
row "$work/zip-list.txt" 15 | grep -q "▐\.\.  *dir" || fail "'..' is not first inside the ZIP"
for dump in list logos back mask root; do
  cmp -s "$work/zip-$dump.txt" "$work/dir-$dump.txt" ||
    fail "artview: the $dump screen differs from the unpacked pack's: $(diff "$work/zip-$dump.txt" "$work/dir-$dump.txt" | head -5)"
done
for picture in arcade rainday zulsprng mirage; do
  cmp -s "$work/zip-$picture.png" "$work/dir-$picture.png" || fail "artview: $picture differs from the unpacked pack's"
done
grep -q "MIRAGE.ANS  *mirage logo  *frostbyte" "$work/zip-logos.txt" || fail "LOGOS inside the ZIP"
grep -q "FILE_ID.DIZ" "$work/zip-mask.txt" || fail "F2 *.DIZ inside the ZIP"
grep -q "ARCADE.ANS" "$work/zip-mask.txt" && fail "F2 *.DIZ still lists ARCADE.ANS"
grep -q "▐ZUL0397.ZIP  *dir" "$work/zip-root.txt" || fail "'..' did not lead back to the folder holding the ZIP"

# Del on ARCADE.ANS inside the ZIP: refused as on a write-protected disk, nothing changes.
run "$artview" zip av-del "<Enter><Down><Down><Del><dump $work/del.txt><Esc><Esc>"
[ "$status" = 0 ] || fail "Del: exit status $status"
grep -q "ARCADE.ANS" "$work/del.txt" || fail "ARCADE.ANS gone from the list after Del"
[ "$(tree_sum "$work/zip")" = "$before" ] || fail "Del changed the drive"
cmp -s "$repo/examples/ZUL0397.ZIP" "$work/zip/ZUL0397.ZIP" || fail "the ZIP changed"

# Host paths on the command line: the archive is entered like a folder, and a file inside it is
# shown under its DOS name, the program starting in the archive.
run "$artview" zip av-hostdir "<dump $work/hostdir.txt><Esc>" "$work/zip/ZUL0397.ZIP"
[ "$status" = 0 ] || fail "archive argument: exit status $status"
cmp -s "$work/hostdir.txt" "$work/zip-list.txt" || fail "the archive as argument did not list it"
run "$artview" zip av-hostfile "<dump $work/hostfile.txt><Esc>" "$work/zip/ZUL0397.ZIP/RAINDAY.ANS"
[ "$status" = 0 ] || fail "archive file argument: exit status $status"
grep -q "r a i n d a y" "$work/hostfile.txt" || fail "RAINDAY.ANS inside the ZIP was not shown"
tail -1 "$work/av-hostfile.err" | grep -q 'in C:\\ZUL0397.ZIP$' || fail "did not start inside the ZIP"

# ---- packview: its list of the pack and one view's canvas, the same as on disk.
for where in zip dir; do
  run "$packview" "$where" "pv-$where" "<at 0>x<Enter><dump $work/pv-$where-list.txt><Down><Down>\
<Enter><wait 8000><vram $work/pv-$where-view.vram><Esc><Esc>"
  [ "$status" = 0 ] || [ "$status" = 250 ] || fail "packview in $where: exit status $status"
done
cmp -s "$work/pv-zip-list.txt" "$work/pv-dir-list.txt" || fail "packview: the list differs"
grep -q "ARCADE.ANS" "$work/pv-zip-list.txt" || fail "packview: ARCADE.ANS not listed inside the ZIP"
cmp -s "$work/pv-zip-view.vram" "$work/pv-dir-view.vram" || fail "packview: the view differs"
[ "$(tree_sum "$work/zip")" = "$before" ] || fail "packview changed the drive"

# ---- hostile archives: each is entered, each entry viewed (or refused), Esc back each time.
python3 "$repo/tests/data/make_archives.py" "$work/made" >/dev/null
for archive in names.zip bad.zip many.zip truncated.zip fake.zip tarbomb.tgz pack.lzh pack.rar \
               pack5.rar pack.tgz secret.7z; do
  [ -e "$work/made/$archive" ] && cp "$work/made/$archive" "$work/hostile/"
done
before=$(tree_sum "$work/hostile")
every="$(times '<Enter><Esc><Down>' 16)"
for n in $(seq 0 10); do
  run "$artview" hostile "h$n" "$(times '<Down>' "$n")<Enter><dump $work/h$n.txt>$every<Esc>"
  [ "$status" = 0 ] || fail "hostile archive $n: exit status $status ($(tail -1 "$work/h$n.err"))"
done
grep -q "GOOD.ANS" "$work/h0.txt" || fail "bad.zip: its listing ($(sed -n 15,20p "$work/h0.txt"))"
grep -q "F000000.ANS" "$work/h1.txt" || fail "many.zip: its listing"
# names.zip: "A" is a file and a folder ("A/B.ANS"): the folder keeps the name, the file moves
# aside; "./DOT/./X.ANS" is DOT\X.ANS; control bytes are "_".
for entry in "▐A  *dir" "▐DOT  *dir" "▐A(2)~1 " "▐CTL__.ANS "; do
  grep -q "$entry" "$work/h2.txt" || fail "names.zip: no '$entry' in its listing"
done
[ "$(tree_sum "$work/hostile")" = "$before" ] || fail "browsing hostile archives changed the drive"
# A file with a ZIP's first bytes is a file, and truncated.zip (no central directory) too.
run "$artview" hostile hroot "<End><dump $work/hroot.txt><Esc>"
grep -q "▐FAKE.ZIP" "$work/hroot.txt" || fail "FAKE.ZIP is not listed"
grep -q "▐FAKE.ZIP  *dir" "$work/hroot.txt" && fail "FAKE.ZIP listed as a folder"
grep -q "▐TRUNCA~1.ZIP  *dir" "$work/hroot.txt" && fail "truncated.zip listed as a folder"
echo "archive end-to-end: ok"
