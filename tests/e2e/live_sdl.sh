#!/usr/bin/env bash
# The window front end on a virtual X server (Xvfb): at --aspect=off the window shows, pixel for
# pixel, the headless screenshot of the same state; keys reach the program; Print Screen saves
# the display without replacing a file; the window keeps the last screen until a key; Ctrl+Break
# and SIGTERM end the run with 252 (a --record file completed all the same); --keys types along
# with the person.
# Usage: live_sdl.sh PCDEMO WORKDIR      (exit 77: a tool is missing, the test is skipped)
set -euo pipefail
pcdemo=$1
work=$2
for tool in Xvfb xdotool xwd compare; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work" && cd "$work"

# In the sanitizer build the window's process leaves leak checking out: the X, GL and session-bus
# libraries it loads keep allocations to the end of the process on purpose, and their stacks
# cannot be told apart. Every other error still fails the run; the unit tests and the terminal
# runs check our own code for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

fail() { echo "FAIL: $*" >&2; for f in *.err; do [ -s "$f" ] && sed "s/^/$f: /" "$f" >&2; done; exit 1; }

# A display of our own: Xvfb picks a free number and tells it.
exec 3> >(cat > display.txt)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 2>xvfb.log &
xvfb=$!
exec 3>&-
demo=
cleanup() {
  [ -n "$demo" ] && kill "$demo" 2>/dev/null || true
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
start() {  # start NAME ARGS...: the demo in a window, in the background
  local name=$1; shift
  "$pcdemo" "$@" >"$name.out" 2>"$name.err" &
  demo=$!
  window=
  wait_for "the window" find_window
  xdotool windowfocus --sync "$window"
}
find_window() { window=$(xdotool search --onlyvisible --name '^pcdemo$' 2>/dev/null | head -1); [ -n "$window" ]; }
# The number of pixels in which the window differs from a picture.
differing() { xwd -silent -id "$window" | compare -metric AE xwd:- "$1" null: 2>&1 || true; }
shows() { [ "$(differing "$1")" = 0 ]; }
shows_nearly() { [ "$(differing "$1")" -le "$2" ] 2>/dev/null; }
ended() { ! kill -0 "$demo" 2>/dev/null; }
status_of_demo() { local s=0; wait "$demo" || s=$?; demo=; echo "$s"; }

# The references: headless screenshots while the demo waits and at its end.
"$pcdemo" --display=none --keys="<shot ref-wait.png><Enter>" --screenshot=ref-end.png 2>/dev/null ||
  fail "the headless reference run failed"

# The title, exactly; Print Screen saves it under the first free name.
echo "not a screenshot" > shot0001.png
start window --aspect=off
wait_for "the faded-in title in the window" shows ref-wait.png
xdotool key Print
wait_for "a screenshot" test -s shot0002.png
[ "$(cat shot0001.png)" = "not a screenshot" ] || fail "Print Screen replaced a file"
[ "$(compare -metric AE shot0002.png ref-wait.png null: 2>&1)" = 0 ] ||
  fail "the screenshot differs from the headless one"

# A key ends the wait; the window then keeps the last screen (its cursor blinking: up to the
# cursor's 9x2 pixels differ) until the next key, which ends the run with the program's status.
xdotool key Return
wait_for "the last screen in the window" shows_nearly ref-end.png 18
sleep 0.5
ended && fail "the window did not wait for a key at the end"
xdotool key space
wait_for "the end of the run" ended
[ "$(status_of_demo)" = 0 ] || fail "the run did not end with the program's status 0"

# Ctrl+Break and SIGTERM end the run at once with 252.
start break --aspect=off --record="$work/break.gif"
wait_for "the title" shows ref-wait.png
xdotool key ctrl+Pause
wait_for "the end after Ctrl+Break" ended
[ "$(status_of_demo)" = 252 ] || fail "Ctrl+Break did not end the run with 252"
[ "$(head -c 6 break.gif)" = GIF89a ] && [ "$(tail -c 1 break.gif | od -An -tx1 | tr -d ' ')" = 3b ] ||
  fail "Ctrl+Break left no complete recording"
start term
sleep 1
kill -TERM "$demo"
wait_for "the end after SIGTERM" ended
[ "$(status_of_demo)" = 252 ] || fail "SIGTERM did not end the run with 252"

# A scripted key types along with the person: it ends the wait without anyone typing.
start script --aspect=off --keys="<wait 1500><Enter>"
wait_for "the last screen after the scripted key" shows_nearly ref-end.png 18
xdotool key space
wait_for "the end of the scripted run" ended
[ "$(status_of_demo)" = 0 ] || fail "the scripted run did not end with status 0"

# The window is the default where a display is; headless options are refused with it.
set +e
"$pcdemo" --screenshot=x.png </dev/null >/dev/null 2>refused.err
status=$?
set -e
[ "$status" = 254 ] || fail "--screenshot with a display gave status $status, not 254"
grep -q -- "--screenshot works only with --display=none" refused.err || fail "$(cat refused.err)"
rm -f refused.err
echo "live sdl end-to-end: ok"
