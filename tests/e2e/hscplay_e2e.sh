#!/usr/bin/env bash
# hscplay renders a module headless into a WAV file as a user gets it: the same bytes run after
# run (also while the other core is busy), sound while the song plays, silence once the fade is
# over; bad files are refused with a message and status 1.
# Usage: hscplay_e2e.sh HSCPLAY MODULE.hsc WORKDIR
set -euo pipefail
hscplay=$1
module=$2
work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

render() {  # render NAME
  "$hscplay" --display=none --wav="$1.wav" --seconds=8 --fade-at=3 --text-dump="$1.txt" \
    "$module" 2>"$1.err" || fail "$1: exit status $?"
}
render first
render second
yes >/dev/null &
busy=$!
render busy
kill "$busy"
for name in second busy; do
  cmp -s first.wav "$name.wav" || fail "$name.wav differs from the first render"
  cmp -s first.txt "$name.txt" || fail "$name.txt differs from the first render"
done

# 44.1 kHz 16-bit mono; 8 s of playing after the player's 30 ms probe.
[ "$(head -c 4 first.wav)" = RIFF ] || fail "not a RIFF file"
[ "$(od -An -tu4 -j24 -N4 first.wav | tr -d ' ')" = 44100 ] || fail "not 44100 Hz"
[ "$(od -An -tu2 -j22 -N2 first.wav | tr -d ' ')" = 1 ] || fail "not mono"
bytes=$(stat -c %s first.wav)
seconds=$(( (bytes - 44) / 88200 ))
[ "$seconds" = 8 ] || fail "$seconds seconds of sound, not 8"
nonzero() {  # nonzero FROM_SECOND SECONDS: bytes of sound that are not zero
  dd if=first.wav bs=88200 skip="$1" count="$2" 2>/dev/null | tail -c +45 | tr -d '\0' | wc -c
}
[ "$(nonzero 1 1)" -gt 40000 ] || fail "no music in the second second"
# The fade starts at 3 s and lasts 63 ticks (3.46 s): from 7 s on, silence.
[ "$(dd if=first.wav bs=1 skip=$((44 + 7 * 88200)) 2>/dev/null | tr -d '\0' | wc -c)" = 0 ] ||
  fail "sound after the fade"
grep -q "Order 0" first.txt || fail "the position is not shown: $(cat first.txt)"
grep -q "^hscplay: played 8.000 seconds" first.txt || fail "no farewell line"

# Files that are not modules.
set +e
head -c 1000 "$module" >short.hsc
"$hscplay" --display=none --text-dump=short.txt short.hsc 2>/dev/null
status=$?
set -e
[ "$status" = 1 ] || fail "a 1000-byte file gave status $status, not 1"
grep -q "not a playable HSC module" short.txt || fail "no message for a short file"
set +e
"$hscplay" --display=none --text-dump=none.txt no-such.hsc 2>/dev/null
status=$?
set -e
[ "$status" = 1 ] && grep -q "no such file" none.txt || fail "a missing file: status $status"
# A module cut inside its third pattern plays what it holds (the rest is silent), with a note.
head -c 4000 "$module" >cut.hsc
"$hscplay" --display=none --seconds=1 --text-dump=cut.txt cut.hsc 2>/dev/null ||
  fail "a cut module: status $?"
grep -q "Note: .*pattern 2, which does not exist" cut.txt || fail "no note for a cut module: $(cat cut.txt)"
echo "hscplay e2e: ok"
