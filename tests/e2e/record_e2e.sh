#!/usr/bin/env bash
# --record, headless, as a user gets it: appgen's intro and menu recorded along with every other
# output (each byte for byte the same as without --record), the GIF played back with giflib's
# decoder (gif_probe) equal to the screenshots taken at the same moments and to the last screen,
# as long as the run and its WAV file; artview's F3 preview going on in FILE-2.gif and FILE-3.gif;
# every way a run ends (script used up, --max-seconds, SIGTERM, a run-time error) leaving a
# complete file; an unwritable path refused before the start; a full disk during the run leaving
# no file, one line on standard error and the program's own status.
# A file lasts as long as its run, give or take 5 ms of rounding, and 20 ms more when its last
# picture came at the very end (no frame is shorter than 20 ms).
# Usage: record_e2e.sh APPGEN ARTVIEW GIF_PROBE PACKDIR WORKDIR
set -euo pipefail
appgen=$1 artview=$2 gif_probe=$3 pack=$4 work=$5
rm -rf "$work" && mkdir -p "$work/with" "$work/without"
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }
header() { "$gif_probe" "$1" | head -1; }          # WIDTHxHEIGHT FRAMES DURATION_MS LOOPS
duration() { header "$1" | cut -d' ' -f3; }
ended_ms() { sed -n 's/^ended with status [0-9]* at \([0-9]*\) ms.*/\1/p' "$1"; }
no_leftovers() { ! ls -A "$1" | grep -q '^\.artscene-' || fail "a temporary file is left in $1"; }
near() { [ "$1" -ge $(($2 - $3)) ] && [ "$1" -le $(($2 + $3)) ]; }  # near VALUE TARGET SLACK

# appgen: the intro up to the anykey prompt, a shot while it waits, the menu, a shot there.
keys="<wait 11996><shot SHOTS/wait.png><mark wait>x<wait 4000><shot SHOTS/menu.png><mark menu><wait 5000>"
for side in with without; do
  record=()
  [ "$side" = with ] && record=(--record="$work/with/intro.gif")
  status=0
  (cd "$side" && "$appgen" --display=none --max-seconds=60 "--drive=C:$work/$side" --keys="${keys//SHOTS/$work/$side}" --screenshot=end.png \
     --text-dump=end.txt --vram-dump=end.bin --wav=run.wav "${record[@]}" 2>run.err) || status=$?
  [ "$status" = 250 ] || fail "appgen $side --record: status $status"
done
for file in end.png end.txt end.bin run.wav run.err wait.png menu.png; do
  cmp -s "with/$file" "without/$file" || fail "$file differs with --record"
done
no_leftovers with
read -r size frames gif_ms loops <<<"$(header with/intro.gif)"
[ "$size" = 720x400 ] || fail "intro.gif is $size"
[ "$loops" = 0 ] || fail "intro.gif does not loop"
[ "$frames" -gt 100 ] || fail "intro.gif has only $frames frames"
run_ms=$(ended_ms with/run.err)
near "$gif_ms" "$run_ms" 25 || fail "intro.gif lasts $gif_ms ms, the run $run_ms ms"
wav_ms=$((($(stat -c %s with/run.wav) - 44) * 1000 / 88200))
near "$gif_ms" "$wav_ms" 25 || fail "intro.gif lasts $gif_ms ms, its sound $wav_ms ms"
[ "$(stat -c %s with/intro.gif)" -le 2000000 ] || fail "intro.gif is over 2 MB"
for shot in wait menu; do
  at=$(sed -n "s/^$shot \([0-9]*\) .*/\1/p" with/run.err)
  "$gif_probe" with/intro.gif "$at" "gif-$shot.png"
  cmp -s "gif-$shot.png" "with/$shot.png" || fail "intro.gif at $at ms is not the screenshot $shot"
done
"$gif_probe" with/intro.gif 999999 gif-end.png
cmp -s gif-end.png with/end.png || fail "intro.gif does not end on the last screen"
# No frame shorter than 20 ms.
"$gif_probe" with/intro.gif | tail -n +2 | awk '$2 < 20 { exit 1 }' || fail "a frame under 20 ms"

# artview: the list, SEADIVE.ANS previewed in 320x200, back to the list: three files.
mkdir preview
(cd "$pack" && "$artview" --display=none "--drive=C:$pack" --record="$work/preview/view.gif" \
   --keys="<wait 2500><F2>SE*.*<Enter><Down><F3><Enter><wait 1500><Esc><wait 1000><Esc>" \
   2>"$work/preview.err") || fail "artview: status $?"
[ "$(header preview/view.gif | cut -d' ' -f1)" = 720x400 ] || fail "view.gif: $(header preview/view.gif)"
[ "$(header preview/view-2.gif | cut -d' ' -f1)" = 320x200 ] || fail "view-2.gif: $(header preview/view-2.gif)"
[ "$(header preview/view-3.gif | cut -d' ' -f1)" = 720x400 ] || fail "view-3.gif: $(header preview/view-3.gif)"
[ ! -e preview/view-4.gif ] || fail "a fourth file"
total=$(($(duration preview/view.gif) + $(duration preview/view-2.gif) + $(duration preview/view-3.gif)))
near "$total" "$(ended_ms preview.err)" 60 || fail "the three files last $total ms"

# Every way a run ends leaves a complete file.
mkdir ends
set +e
(cd ends && "$appgen" --display=none --max-seconds=3 --record=limit.gif 2>limit.err)
[ $? = 251 ] || fail "--max-seconds: status"
(cd ends && exec "$appgen" --display=none --keys="<wait 900000>" --record=term.gif 2>term.err) &
runner=$!
sleep 1
kill -TERM "$runner"
wait "$runner"
[ $? = 252 ] || fail "SIGTERM: status"
(cd "$pack" && "$artview" --display=none "--drive=C:$pack" --fault=read-error \
   --record="$work/ends/error.gif" --keys="<wait 2500><F2>SE*.*<Enter><Down><Enter><wait 1000>" \
   2>"$work/ends/error.err")
[ $? = 1 ] || fail "run-time error: status"
set -e
near "$(duration ends/limit.gif)" 3000 25 || fail "limit.gif lasts $(duration ends/limit.gif) ms"
near "$(duration ends/term.gif)" "$(ended_ms ends/term.err)" 25 || fail "term.gif is not the whole run"
[ "$(header ends/error.gif | cut -d' ' -f2)" -gt 1 ] || fail "error.gif: $(header ends/error.gif)"
no_leftovers ends

# An unwritable path: refused before the program starts, as --wav is.
set +e
"$appgen" --display=none --record="$work/missing/x.gif" 2>unwritable.err
status=$?
set -e
[ "$status" = 254 ] || fail "an unwritable --record: status $status"
grep -q "cannot write" unwritable.err || fail "no reason given: $(cat unwritable.err)"
grep -q "^ended with" unwritable.err && fail "the program ran"

# A full disk during the run (a file size limit makes write() fail): one line, no file, the
# program's status.
mkdir full
set +e
(cd full && trap '' XFSZ && ulimit -f 64 && exec "$appgen" --display=none --keys="<wait 21000>" \
   --record=full.gif 2>full.err)
status=$?
set -e
[ "$status" = 250 ] || fail "full disk: status $status"
[ "$(grep -c "recording stops" full/full.err)" = 1 ] || fail "full disk: $(cat full/full.err)"
[ ! -e full/full.gif ] || fail "full disk: full.gif was left"
no_leftovers full

echo "record: intro.gif $(stat -c %s with/intro.gif) bytes, $frames frames, $gif_ms ms; all ends complete"
