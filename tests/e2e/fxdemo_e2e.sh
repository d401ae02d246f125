#!/usr/bin/env bash
# The effects demo run headless with key scripts, as a user gets it: the logo landed after its
# 39th frame, the page after the editing keys, and the closing screen's last frame compared
# with the stored one; the same run twice gives the same screens byte for byte (the noise of the
# prompt line included: the random generator is seeded from the virtual clock).
# Usage: fxdemo_e2e.sh FXDEMO EXPECTED_CLOSING_TXT WORKDIR
set -euo pipefail
fxdemo=$1
expected_closing=$2
work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Frame 39 is shown from 557 ms, frame 40 (the logo at rest) from 571 ms.
keys='<wait 560><dump falling.txt><wait 14><dump landed.txt>'
# The anykey prompt, then the page: two fields typed, a letter deleted, the save prompt, yes.
keys+='<Enter><wait 3000><dump page.txt>zeus<Enter>icy<Bksp><Down>the north<F10>'
keys+='<wait 4000><dump prompt.txt><Left><Enter>'

run() {  # run NAME SCRIPT: one headless run into NAME.*
  local name=$1 script=$2
  "$fxdemo" --display=none --drive="C:$work" --keys="$script" \
    --text-dump="$name-end.txt" --screenshot="$name-end.png" 2>"$name.err" ||
    fail "$name: exit status $?"
  grep -q "^ended with status 0 at" "$name.err" || fail "$name: no end line: $(cat "$name.err")"
}

run first "$keys"
for dump in falling landed page prompt; do mv "$dump.txt" "first-$dump.txt"; done
run second "$keys"
for suffix in -end.txt -end.png .err; do
  cmp -s "first$suffix" "second$suffix" || fail "second$suffix differs from the first run"
done

# The logo (its group bar on row 3) lands after 39 frames: one row higher in frame 39.
sed -n 2p first-falling.txt | grep -q "the kit" || fail "frame 39: the logo is not one row up"
sed -n 3p first-landed.txt | grep -q "the kit" || fail "frame 40: the logo is not at rest"

grep -q "tell us about you" first-page.txt || fail "the question page did not slide in"
sed -n 9p first-prompt.txt | grep -q "zeus·" || fail "the first answer is not in its field"
sed -n 11p first-prompt.txt | grep -q "▐ic··" || fail "the deleted letter left a trace"
sed -n 13p first-prompt.txt | grep -q "the north" || fail "Down did not move to the next field"
grep -q "save these answers?  yeh  nah" first-prompt.txt || fail "no save prompt"

cmp -s first-end.txt "$expected_closing" ||
  fail "the closing screen differs from the stored one: $(diff first-end.txt "$expected_closing")"

# Esc in a field leaves the page at once: the melt and the closing screen follow.
run escape '<Enter><wait 3000><Esc>'
cmp -s escape-end.txt "$expected_closing" || fail "Esc did not lead to the closing screen"
echo "fxdemo end-to-end: ok"
