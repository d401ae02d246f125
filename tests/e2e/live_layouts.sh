#!/usr/bin/env bash
# The window's keyboard under German and French layouts, on a virtual X server (Xvfb): an
# applicant types AltGr characters (@ { [ ] } \ | ~ and French # `), a dead ^ with a space (^)
# and with a letter (ê), and umlauts and accents into appform's first two fields, switching from
# the German layout to the French one between them. The file appform writes holds exactly what a
# headless run of the same characters writes; AltGr never ends a field.
# Usage: live_layouts.sh APPFORM WORKDIR      (exit 77: a tool is missing, the test is skipped)
set -euo pipefail
appform=$(realpath "$1")
work=$2
for tool in Xvfb xdotool setxkbmap xwd compare; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work/window" "$work/headless" && cd "$work"

# As in live_sdl.sh: the window's process leaves leak checking to the other tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

fail() { echo "FAIL: $*" >&2; for f in *.err; do [ -s "$f" ] && sed "s/^/$f: /" "$f" >&2; done; exit 1; }

# A display of our own. Without -noreset the server resets when its last client leaves, and the
# layout setxkbmap set goes with it.
exec 3> >(cat > display.txt)
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 2>xvfb.log &
xvfb=$!
exec 3>&-
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || fail "Xvfb did not start: $(cat xvfb.log)"
export DISPLAY=":$(head -1 display.txt)"
unset WAYLAND_DISPLAY

# Waits (up to 30 s) until the command succeeds.
wait_for() {
  local what=$1; shift
  for _ in $(seq 150); do
    if "$@"; then return 0; fi
    sleep 0.2
  done
  fail "timed out waiting for $what"
}
layout() {  # layout NAME: the server's keyboard layout, once it holds
  setxkbmap "$1" 2>setxkbmap.log || { echo "skipped: no '$1' layout: $(cat setxkbmap.log)"; exit 77; }
  wait_for "the $1 layout" sh -c "setxkbmap -query | grep -qx 'layout: *$1'"
}
find_window() { window=$(xdotool search --onlyvisible --name '^appform$' 2>/dev/null | head -1); [ -n "$window" ]; }
# The window shows a headless screenshot, up to its blinking cursor's 9x2 pixels.
shows() {
  local differing
  differing=$(xwd -silent -id "$window" | compare -metric AE xwd:- "$1" null: 2>&1 || true)
  [ "$differing" -le 18 ] 2>/dev/null
}
ended() { ! kill -0 "$app" 2>/dev/null; }
type_keys() { xdotool key --delay 40 "$@"; }
altgr() { local keys=(); for key in "$@"; do keys+=("ISO_Level3_Shift+$key"); done; type_keys "${keys[@]}"; }
enters() { local keys=""; for ((i = 0; i < $1; i++)); do keys+="<Enter>"; done; echo "$keys"; }

# What the applicant types, as the key script spells it; and the reference screens and file of a
# headless run that types it.
alias_text='a@{[]}\|~^êöb'
name_text='c@#{[|\`]}~^éd'
(cd headless && "$appform" --display=none \
  --keys="<Down><shot ../page1.png>${alias_text}<Enter>${name_text}$(enters 9)<shot ../page2.png>$(enters 8)" \
  2>../headless.err) || fail "the headless reference run failed"
[ -s headless/plonkari.app ] || fail "the headless run wrote no file"
# The alias as CP437 bytes: ê is 0x88, ö 0x94.
printf 'Alias                 : a@{[]}\\|~^\x88\x94b\r\n' > expected-alias.txt
sed -n 2p headless/plonkari.app | cmp -s - expected-alias.txt ||
  fail "test setup: the headless alias line is $(sed -n 2p headless/plonkari.app | od -c)"

# The window, under the German layout; the intro is passed by the script.
layout de
(cd window && exec "$appform" --aspect=off --keys="<Down>" >../window.out 2>../window.err) &
app=$!
wait_for "the window" find_window
xdotool windowfocus --sync "$window"
wait_for "page 1 in the window" shows page1.png

# German: AltGr+Q 7 8 9 0 ß < +, dead ^ then space, dead ^ then e, ö.
type_keys a
altgr q 7 8 9 0 ssharp less plus
type_keys dead_circumflex space dead_circumflex e odiaeresis b Return
# French: AltGr+à " ' ( - _ è ) = é, dead ^ then space, é.
layout fr
type_keys c
altgr agrave quotedbl apostrophe parenleft minus underscore egrave parenright equal eacute
type_keys dead_circumflex space eacute d
for _ in $(seq 9); do type_keys Return; done
wait_for "page 2 in the window" shows page2.png
for _ in $(seq 8); do type_keys Return; done
wait_for "the application file" test -s window/plonkari.app

sed -n 2p window/plonkari.app | cmp -s - expected-alias.txt ||
  fail "the alias typed under the German layout arrived as: $(sed -n 2p window/plonkari.app | od -c)"
cmp -s window/plonkari.app headless/plonkari.app ||
  fail "the file typed in the window differs: $(diff <(od -c window/plonkari.app) <(od -c headless/plonkari.app))"

# The window keeps the last screen until a key; the program's status is 0.
type_keys space
wait_for "the end of the run" ended
status=0
wait "$app" || status=$?
app=
[ "$status" = 0 ] || fail "the run ended with status $status"
echo "live keyboard layouts end-to-end: ok"
