#!/usr/bin/env bash
# The demo run headless with a key script, as a user gets it: the screen it waits on, the frame
# count of its fade, the end status, and byte-identical results run after run, also while the
# other core is busy.
# Usage: demo_e2e.sh PCDEMO WORKDIR
set -euo pipefail
pcdemo=$1
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

run() {  # run NAME: one headless run into NAME.*
  local name=$1
  "$pcdemo" --display=none --keys="<mark waiting><shot $name-wait.png><dump $name-wait.txt><Enter>" \
    --screenshot="$name-end.png" --text-dump="$name-end.txt" --vram-dump="$name-end.vram" \
    2>"$name.err" || fail "$name: exit status $?"
}

run first
run second
yes >/dev/null &  # the other core busy
busy=$!
run busy
kill "$busy"

for name in second busy; do
  for suffix in -wait.png -wait.txt -end.png -end.txt -end.vram .err; do
    cmp -s "first$suffix" "$name$suffix" || fail "$name$suffix differs from the first run"
  done
done

grep -q "press any key" first-wait.txt || fail "the title screen is not shown while waiting"
grep -q "^pcdemo: the screen you saw" first-end.txt || fail "the farewell line is missing"
# The fade-in takes 64 frames after the first retrace; the screen waits from then on.
read -r label ms frame < <(grep '^waiting ' first.err)
[ "$frame" -ge 64 ] && [ "$frame" -le 66 ] || fail "waiting from frame $frame, not after the fade"
grep -q "^ended with status 0 at" first.err || fail "no end line: $(cat first.err)"
[ "$(stat -c %s first-end.vram)" = 32768 ] || fail "the memory dump is not 32 KB"

# A bad key script is refused before the program starts.
set +e
"$pcdemo" --display=none --keys="<Nope>" 2>/dev/null
status=$?
set -e
[ "$status" = 254 ] || fail "a bad key script gave status $status, not 254"

# With the script used up the run stops when the program waits (250).
set +e
"$pcdemo" --display=none --keys="" --text-dump=stopped.txt 2>/dev/null
status=$?
set -e
[ "$status" = 250 ] || fail "a used-up script gave status $status, not 250"
grep -q "press any key" stopped.txt || fail "the end dump of a stopped run is missing"
echo "demo end-to-end: ok"
