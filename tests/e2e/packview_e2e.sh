#!/usr/bin/env bash
# packview run headless on our own art files, as a user gets it: the start-up show (its screen
# and its length in virtual time), the main screen and its prompt, the list, the glide over a
# 100-row file frame by frame, a key during the glide, End and Home, the closing sequence, the
# exact canvas (text memory) of a few files, and the "/#" credit line.
# Usage: packview_e2e.sh PACKVIEW ARTDIR WORKDIR
set -euo pipefail
packview=$1
art=$2
work=$3
rm -rf "$work" && mkdir -p "$work/pack"
cp "$art"/*.ANS "$work/pack/"
cd "$work/pack"

fail() { echo "FAIL: $*" >&2; exit 1; }
row() { sed -n "${2}p" "$1"; }  # row FILE N
mark() { sed -n "s/^$2 \([0-9]*\) \([0-9]*\)$/\\$3/p" "$1"; }  # mark ERRFILE LABEL 1=ms|2=frame

run() {  # run NAME KEYS [ARGS...]: one headless run with C: the pack
  local name=$1 keys=$2
  shift 2
  set +e
  "$packview" --display=none --drive="C:$work/pack" --max-seconds=120 --keys="$keys" \
    --text-dump="$work/$name-end.txt" "$@" 2>"$work/$name.err"
  status=$?
  set -e
}

# The show: the four messages at 4.81 s, the main screen with its prompt, then a key typed ahead
# ends the prompt as soon as it comes: the list is there after 4.8 s of messages, 30 ms of the
# sound card's probe and 64 retraces of the pause.
run show "<wait 4810><dump $work/boot.txt><vram $work/boot.vram><wait 1000><dump $work/main.txt><Esc>"
[ "$(row "$work/boot.txt" 2)" = "[ZUL ViEW 1.ob] code by vex/zUl in 1996$(printf '%41s')" ] ||
  fail "title line: $(row "$work/boot.txt" 2)"
byte() { od -An -tx1 -j "$2" -N 1 "$1" | tr -d ' '; }  # byte FILE OFFSET
# "[" in the colour found at the start, the title white, "]" and the credit light grey; "found"
# blinking white, " SoundCard" light grey.
for check in "161 07" "163 0f" "187 0f" "189 07" "191 07" "489 8f" "497 8f" "499 07"; do
  [ "$(byte "$work/boot.vram" "${check% *}")" = "${check#* }" ] || fail "colour at byte ${check% *}"
done
for n in "3 ....Initializing Graphic Driver" "4 ....found SoundCard" \
         "5 ....Decrypting Config File" "6 ....Loading ZUL MainScreen"; do
  row "$work/boot.txt" "${n%% *}" | grep -q "^${n#* } *$" || fail "message row ${n%% *}"
done
row "$work/main.txt" 20 | grep -q "^ \{35\}ZUL ViEW 1\.ob \{32\}$" || fail "main screen title"
[ "$(row "$work/main.txt" 23)" = "$(printf '%29s' ''),, ...x(hit_a_key)x... ,,$(printf '%26s')" ] ||
  fail "prompt row: $(row "$work/main.txt" 23)"
[ -z "$(sed -n '21,22p;24,25p' "$work/main.txt" | tr -d ' \n')" ] || fail "rows 21-25 not clear"
run ahead "<at 0>x<mark list><dump $work/list.txt><Esc>"
[ "$status" = 0 ] || fail "ahead: exit status $status"
list_ms=$(mark "$work/ahead.err" list 1)
[ "$list_ms" -ge 5730 ] && [ "$list_ms" -le 5760 ] || fail "start-up show took $list_ms ms"
row "$work/list.txt" 10 | grep -q "▐ COLOURS.ANS  *▌" || fail "list row 10: $(row "$work/list.txt" 10)"
row "$work/list.txt" 13 | grep -q "▐ TALL100.ANS  *▌" || fail "list row 13"
row "$work/list.txt" 14 | grep -q "▐ A:  *Drive  *▌" || fail "drive row"
# The closing: banner on row 2, the farewell wiped on row 3, nothing else; 64 retraces of fade,
# 1.9 s of farewell and 2 s of music fade after the Esc.
row "$work/ahead-end.txt" 2 | grep -q "^\[zUl viEw 1b\] \.\.\. visit us at: \[ zul\.scene\.org & www\.zul\.ee \] *$" ||
  fail "closing banner: $(row "$work/ahead-end.txt" 2)"
[ -z "$(sed -n '1p;3,25p' "$work/ahead-end.txt" | tr -d ' \n')" ] || fail "closing screen not clear"
end_ms=$(sed -n 's/.*ended with status 0 at \([0-9]*\) ms.*/\1/p' "$work/ahead.err")
closing_ms=$((end_ms - list_ms))
[ "$closing_ms" -ge 4790 ] && [ "$closing_ms" -le 4840 ] || fail "closing took $closing_ms ms"

# The glide over 100 rows, started by the file on the command line: one row per frame down to
# rows 76-100 (shown in the 76th and 77th frames), back to row 1; then End and Home; Esc ends
# the view and, with a single file, the program.
run glide "x<mark key><wait 1092><dump $work/low.txt><mark low><wait 1100><dump $work/top.txt>\
<mark top><End><wait 100><dump $work/end.txt><Home><wait 100><dump $work/home.txt><Esc>" TALL100.ANS
[ "$status" = 0 ] || fail "glide: exit status $status"
row "$work/low.txt" 1 | grep -q "^▓▒░ row  76 " || fail "lowest point: $(row "$work/low.txt" 1)"
row "$work/low.txt" 25 | grep -q "^▓▒░ row 100 " || fail "lowest point's last row"
[ $(( $(mark "$work/glide.err" low 2) - $(mark "$work/glide.err" key 2) )) = 76 ] ||
  fail "the lowest point is not 76 frames after the key"
row "$work/top.txt" 1 | grep -q "^▓▒░ row   1 " || fail "the glide did not come back"
row "$work/end.txt" 1 | grep -q "^▓▒░ row  76 " || fail "End"
row "$work/home.txt" 1 | grep -q "^▓▒░ row   1 " || fail "Home"
grep -q "zul\.scene\.org" "$work/glide-end.txt" || fail "no closing sequence after the single file"
# A space during the glide stops it where it is and holds it there.
run brake "x<wait 500><Space><wait 100><dump $work/brake1.txt><wait 1000><dump $work/brake2.txt><Esc>" TALL100.ANS
row "$work/brake1.txt" 1 | grep -q "^▓▒░ row  [23][0-9] " || fail "brake: $(row "$work/brake1.txt" 1)"
cmp -s "$work/brake1.txt" "$work/brake2.txt" || fail "the display moved after the brake"
# Esc during the glide: one more frame, then the ending and the closing sequence.
run escape "x<wait 500><mark esc><Esc>" TALL100.ANS
[ "$status" = 0 ] || fail "escape: exit status $status"
esc_ms=$(mark "$work/escape.err" esc 1)
end_ms=$(sed -n 's/.*ended with status 0 at \([0-9]*\) ms.*/\1/p' "$work/escape.err")
[ $((end_ms - esc_ms)) -le 4880 ] || fail "Esc during the glide took $((end_ms - esc_ms)) ms to end"

# The canvas of three files, exactly: every kind of sequence; a file ending inside a sequence;
# the next file continuing it in bright red.
run canvas "x<Enter><vram $work/colours.vram><Esc><Down><Enter><vram $work/cutoff.vram><Esc>\
<Down><Enter><vram $work/resume.vram><Esc><Esc>"
[ "$status" = 0 ] || fail "canvas: exit status $status"
for name in colours cutoff resume; do
  cmp "$work/$name.vram" "$art/expected/$name.vram" || fail "the canvas of $name"
done

# Files that are no art: a program image (binary, with its Ctrl-Z), 100 000 characters without a
# line end, a 1000-character line; each is shown and Esc leaves it and the program.
head -c 300000 "$packview" > BINARY.DAT
head -c 100000 /dev/zero | tr '\0' 'x' > NOLINES.TXT
{ head -c 1000 /dev/zero | tr '\0' 'y'; printf '\r\nnext line\r\n'; } > LONGLINE.TXT
for file in BINARY.DAT NOLINES.TXT LONGLINE.TXT; do
  run odd "x<wait 3000><Esc>" "$file"
  [ "$status" = 0 ] || fail "$file: exit status $status"
  grep -q "zul\.scene\.org" "$work/odd-end.txt" || fail "$file: no closing"
done

# "/#" as the last argument: the music add-on's credit before the title line.
run credit "<wait 200><dump $work/credit.txt><wait 6000><Esc>" '*.ANS' '/#'
row "$work/credit.txt" 2 | grep -q "^- OPLtune 0\.93 beta" || fail "credit line: $(row "$work/credit.txt" 2)"
row "$work/credit.txt" 3 | grep -q "^\[ZUL ViEW 1\.ob\]" || fail "title after the credit"
run nocredit "<wait 200><dump $work/nocredit.txt><wait 6000><Esc>" '/#' '*.ANS'
grep -q "OPLtune" "$work/nocredit.txt" && fail "credit without /# last"
# SIGTERM ends a headless run at its next frame as the emergency exit does: status 252, the
# outputs written (the run would otherwise go on for a million seconds of virtual time).
"$packview" --display=none --drive="C:$work/pack" --keys="<wait 1000000000>" \
  --text-dump="$work/term-end.txt" 2>"$work/term.err" &
pid=$!
sleep 1
kill -TERM "$pid"
set +e
wait "$pid"
status=$?
set -e
[ "$status" = 252 ] || fail "SIGTERM: exit status $status, not 252"
[ -s "$work/term-end.txt" ] || fail "SIGTERM: no text dump written"
echo "packview e2e: all passed"
