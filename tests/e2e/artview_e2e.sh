#!/usr/bin/env bash
# artview run headless on a copy of our sample pack, as a user gets it: the list with SAUCE
# titles, into a subdirectory and back, the F2 mask, F3 four times, the help screen, Del of one
# file (exactly that file gone), Esc to the exit screen, a single-file argument and host paths
# (a file, a folder, a folder and a mask, a path off the drives). Then the
# views: SEADIVE.ANS (360 rows) in text mode and in each graphics mode, scrolled to its end and
# back, each time back to the list with the same file selected; the file errors and no XMS.
# Usage: artview_e2e.sh ARTVIEW PACKDIR WORKDIR
set -euo pipefail
artview=$1
pack=$2
work=$3
rm -rf "$work" && mkdir -p "$work"
cp -r "$pack" "$work/pack"
cp -r "$pack" "$work/original"
cd "$work/pack"

fail() { echo "FAIL: $*" >&2; exit 1; }
row() { sed -n "${2}p" "$1"; }  # row FILE N

run() {  # run NAME KEYS [ARGS...]: one headless run from the pack directory
  local name=$1 keys=$2
  shift 2
  set +e
  "$artview" --display=none --drive="C:$work/pack" --keys="$keys" \
    --text-dump="$work/$name-end.txt" "$@" \
    2>"$work/$name.err"
  status=$?
  set -e
}

# C: is the pack, so the list starts in a root. The list, the help screen, a subdirectory and back, F3 four times, Esc.
run browse "<dump $work/list.txt><F1><dump $work/help.txt><Enter><dump $work/back.txt>\
<Enter><dump $work/extra.txt><Enter><dump $work/up.txt>\
<F3><dump $work/mode2.txt><F3><F3><dump $work/mode4.txt><F3><dump $work/mode1.txt><Esc>"
[ "$status" = 0 ] || fail "browse: exit status $status"
grep -q "^  ▐\.\. *dir" "$work/list.txt" && fail "a root directory listed '..'"
row "$work/list.txt" 15 | grep -q "▐EXTRA  *dir " || fail "EXTRA is not the first row"
grep -q "FIRE.ANS  *burn the board down  *pyre" "$work/list.txt" || fail "no SAUCE title and author"
grep -q "NEON.ANS  *open 24 hours  *lumen" "$work/list.txt" || fail "NEON.ANS without its record"
row "$work/list.txt" 24 | grep -q "\[\*\.\*  \].*\[25x80x16\].*v1\.3b1" || fail "status fields"
grep -q "quit program or quit from viewing" "$work/help.txt" || fail "the help screen"
cmp -s "$work/list.txt" "$work/back.txt" || fail "the list did not come back after help"
row "$work/extra.txt" 15 | grep -q "▐\.\.  *dir" || fail "'..' is not first in EXTRA"
grep -q "BBSAD.ANS  *the moon bbs advert  *kRoMe" "$work/extra.txt" || fail "EXTRA's files"
grep -q "FIRE.ANS" "$work/up.txt" || fail "'..' did not lead back"
row "$work/mode2.txt" 24 | grep -q "\[320x200 \]" || fail "F3 once: $(row "$work/mode2.txt" 24)"
row "$work/mode4.txt" 24 | grep -q "\[800x600 \]" || fail "F3 three times"
row "$work/mode1.txt" 24 | grep -q "\[25x80x16\]" || fail "F3 four times"
# The exit screen with the prompt row 13 free, and rows 13-25 blank.
row "$work/browse-end.txt" 11 | grep -q "artview 1.3b1" || fail "exit screen row 11"
[ -z "$(sed -n '13,25p' "$work/browse-end.txt" | tr -d ' \n')" ] || fail "rows 13-25 not blank"
# Left in EXTRA, the program still ends in the directory it started in.
run leave "<Enter><Esc>"
[ "$status" = 0 ] || fail "leave: exit status $status"
tail -1 "$work/leave.err" | grep -q 'frames, in C:\\$' || fail "start directory not restored: $(tail -1 "$work/leave.err")"

# F2: a mask, then one naming another directory (lists no files, shows the typed text).
run mask "<F2>*.TXT<Enter><dump $work/mask-txt.txt><F2>P*.*<Enter><dump $work/mask-p.txt>\
<F2>..\\*<Enter><dump $work/mask-up.txt><Esc>"
[ "$status" = 0 ] || fail "mask: exit status $status"
grep -q "\.ANS" "$work/mask-txt.txt" && fail "*.TXT still lists .ANS files"
grep -q "EXTRA  *dir" "$work/mask-txt.txt" || fail "a mask hid the directories"
row "$work/mask-txt.txt" 24 | grep -q "\[\*\.TXT\]" || fail "the mask field"
grep -q "PUMPKIN.ANS" "$work/mask-p.txt" || fail "P*.* lists PUMPKIN.ANS"
grep -q "FIRE.ANS" "$work/mask-p.txt" && fail "P*.* lists FIRE.ANS"
grep -q "\.ANS" "$work/mask-up.txt" && fail "..\\* listed files of another directory"

# Del on NEON.ANS (the fourth row), then on the EXTRA directory: only NEON.ANS goes.
run delete "<Down><Down><Del><dump $work/deleted.txt><Home><Del><Esc>"
[ "$status" = 0 ] || fail "delete: exit status $status"
[ -e NEON.ANS ] && fail "NEON.ANS was not deleted"
grep -q "NEON.ANS" "$work/deleted.txt" && fail "NEON.ANS still listed"
rm -f "$work/original/NEON.ANS"
diff -r "$work/original" "$work/pack" >/dev/null || fail "something else changed: $(diff -rq "$work/original" "$work/pack")"

# A single matching file: no list, the program ends after the view.
run single "<dump $work/single-view.txt><Esc>" FIRE.ANS
[ "$status" = 0 ] || fail "single: exit status $status"
grep -q "░▒▓ burn the board down ▓▒░" "$work/single-view.txt" || fail "single: FIRE.ANS was not shown"
grep -q "file name" "$work/single-end.txt" && fail "the list was shown"
# A directory that does not exist: the list of the start directory, only matching entries.
run nodir "<dump $work/nodir.txt><Esc>" 'X:\NONE\*.ANS'
[ "$status" = 0 ] || fail "nodir: exit status $status"
grep -q "FIRE.ANS" "$work/nodir.txt" || fail "a bad directory did not fall back to the start"
grep -q "EXTRA" "$work/nodir.txt" && fail "EXTRA does not match *.ANS"
# Host paths: a file in a folder is shown at once, a folder is where the list starts, and a path
# off the drives (the original pack, outside C:) is refused before the program starts.
mkdir -p "$work/pack/EXTRA/Long Folder"
cp "$work/pack/FIRE.ANS" "$work/pack/EXTRA/Long Folder/fire art.ans"
run hostfile "<dump $work/hostfile.txt><Esc>" "EXTRA/Long Folder/fire art.ans"
[ "$status" = 0 ] || fail "hostfile: exit status $status"
grep -q "░▒▓ burn the board down ▓▒░" "$work/hostfile.txt" || fail "hostfile: the art was not shown"
run hostdir "<dump $work/hostdir.txt><Esc>" "$work/pack/EXTRA"
[ "$status" = 0 ] || fail "hostdir: exit status $status"
grep -q "ICE.ANS" "$work/hostdir.txt" && grep -q "LONGFO~1" "$work/hostdir.txt" ||
  fail "hostdir: the list is not EXTRA's: $(grep -v '^ *$' "$work/hostdir.txt")"
run hostmask "<dump $work/hostmask.txt><Esc>" "EXTRA/*.ANS"
grep -q "ICE.ANS" "$work/hostmask.txt" && grep -q "\[\*\.ANS *\]" "$work/hostmask.txt" &&
  ! grep -q "FIRE.ANS" "$work/hostmask.txt" || fail "hostmask: not EXTRA with the mask *.ANS"
run outside "<Esc>" "$work/original/FIRE.ANS"
[ "$status" = 254 ] && [ "$(wc -l <"$work/outside.err")" = 1 ] &&
  grep -q "^artview: .*FIRE.ANS: lies outside every drive" "$work/outside.err" ||
  fail "outside: status $status: $(cat "$work/outside.err")"
rm -rf "$work/pack/EXTRA/Long Folder"
# ---- the views, on a fresh copy of the pack. SEADIVE.ANS is the seventh row of the list.
cd "$work" && rm -rf "$work/pack" && cp -r "$pack" "$work/pack" && cd "$work/pack"
seadive="<Down><Down><Down><Down><Down><Down>"
times() { local out=""; for ((i = 0; i < $2; ++i)); do out+="$1"; done; printf '%s' "$out"; }
# The text of the list bar's row: the window row drawn in the bar's colours (light blue on blue).
selected() {
  python3 - "$1" <<'PY'
import sys
vram = open(sys.argv[1], "rb").read()
rows = [vram[r * 160:(r + 1) * 160] for r in range(25)]
bar = [r for r in range(14, 21) if rows[r][2 * 4 + 1] == 0x19]
print(" / ".join(bytes(rows[r][2 * c] for c in range(80)).decode("cp437") for r in bar))
PY
}
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"; }

# Text mode: the top, fifteen pages down to the end, fifteen pages back up, Enter to the list.
run text "$seadive<Enter><dump $work/text-top.txt><shot $work/text-top.png>$(times '<PgDn>' 15)\
<dump $work/text-bottom.txt><shot $work/text-bottom.png>$(times '<PgUp>' 15)<dump $work/text-back.txt>\
<Enter><vram $work/text-list.vram><Esc>"
[ "$status" = 0 ] || fail "text view: exit status $status"
grep -q "a long way down - keep scrolling" "$work/text-top.txt" || fail "text view: the top"
row "$work/text-bottom.txt" 24 | grep -q "vapour/zUl" || fail "text view: the end is not on row 24"
[ -z "$(row "$work/text-bottom.txt" 25 | tr -d ' ')" ] || fail "text view: row 25 past the end"
cmp -s "$work/text-top.txt" "$work/text-back.txt" || fail "text view: PgUp did not come back"
selected "$work/text-list.vram" | grep -q "SEADIVE\.ANS .*a long way down" || fail "text view: the list came back on $(selected "$work/text-list.vram")"
[ "$(png_size "$work/text-top.png")" = 720x400 ] || fail "text view: screenshot size"

# The graphics modes: F3 once, twice, three times; the picture at the top, at the end (after
# Down until the end stands on screen), Up as often back to the top, Esc to the list.
mode=1
for spec in 320x200:53 640x480:25 800x600:13; do
  size=${spec%%:*} downs=${spec##*:}
  mode=$((mode + 1))
  run "gfx$mode" "$(times '<F3>' $((mode - 1)))$seadive<Enter><shot $work/gfx$mode-top.png>\
$(times '<Down>' "$downs")<shot $work/gfx$mode-bottom.png>$(times 'H' "$downs")\
<shot $work/gfx$mode-back.png><Esc><vram $work/gfx$mode-list.vram><dump $work/gfx$mode-list.txt><Esc>"
  [ "$status" = 0 ] || fail "$size: exit status $status"
  for shot in top bottom back; do
    [ "$(png_size "$work/gfx$mode-$shot.png")" = "$size" ] || fail "$size: the $shot shot is $(png_size "$work/gfx$mode-$shot.png")"
  done
  cmp -s "$work/gfx$mode-top.png" "$work/gfx$mode-back.png" || fail "$size: Up did not bring the top back"
  cmp -s "$work/gfx$mode-top.png" "$work/gfx$mode-bottom.png" && fail "$size: Down did not scroll"
  selected "$work/gfx$mode-list.vram" | grep -q "SEADIVE\.ANS .*a long way down" || fail "$size: the list came back on $(selected "$work/gfx$mode-list.vram")"
  row "$work/gfx$mode-list.txt" 24 | grep -q "\[$size \]" || fail "$size: the mode is not kept"
done

# A single file in a graphics mode cannot be asked for (F3 is the list's): the text view it is.
# File errors: closing fails -> "Error closing file!" and exit code 1; reading fails -> the
# run-time error report, exit code 1.
run closefail "<Esc>" FIRE.ANS --fault=close-error
[ "$status" = 1 ] || fail "close error: exit status $status"
grep -q "^Error closing file!" "$work/closefail-end.txt" || fail "close error: no message"
run readfail "" FIRE.ANS --fault=read-error
[ "$status" = 1 ] || fail "read error: exit status $status"
grep -q "^Error:161Segment:.*Device read fault" "$work/readfail-end.txt" || fail "read error: no report: $(grep -v '^ *$' "$work/readfail-end.txt")"
run gfxreadfail "<F3>$seadive<Enter><Esc>" --fault=read-error
[ "$status" = 1 ] || fail "graphics read error: exit status $status"

# No extended memory: the graphics view is refused and the list comes back at once.
run noxms "<F3>$seadive<Enter><vram $work/noxms.vram><Esc>" --xms=off
[ "$status" = 0 ] || fail "no XMS: exit status $status"
selected "$work/noxms.vram" | grep -q "SEADIVE\.ANS .*a long way down" || fail "no XMS: the list did not come back"
echo "artview end-to-end: ok"
