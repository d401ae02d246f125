#!/usr/bin/env bash
# The terminal front end in a real terminal (tmux): the pane shows the same text as the headless
# text dump of the same state, Ctrl+C is a key, the final page stays above the shell's prompt,
# and the terminal's settings come back after every way out (normal end, Ctrl+\, SIGTERM,
# SIGHUP); --record completes its GIF after Ctrl+\. The page stands in the middle of a larger
# terminal. A terminal below 80x25 (at the start too) gets a message and holds the program, keys
# typed meanwhile do nothing; without a display or a terminal the run does not start. A terminal
# with 8 colours (GNU screen's TERM=screen) is drawn in 16, never in 24-bit codes. Under LANG=C
# the page is ASCII.
# Usage: live_tty.sh PCDEMO WORKDIR      (exit 77: tmux is missing, the test is skipped)
set -euo pipefail
pcdemo=$1
work=$2
command -v tmux >/dev/null || { echo "skipped: tmux is not installed"; exit 77; }
rm -rf "$work" && mkdir -p "$work" && cd "$work"

fail() { echo "FAIL: $*" >&2; [ -f pane.txt ] && cat pane.txt >&2; exit 1; }

tmux_() { tmux -S "$work/tmux.sock" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true' EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8
tmux_ new-session -d -x 100 -y 30 -e PS1='$ ' -e LANG=C.UTF-8 "env -i PATH=\"$PATH\" LANG=C.UTF-8 TERM=xterm-256color PS1='\$ ' bash --norc --noprofile"
tmux_ set -g status off

pane() { tmux_ capture-pane -p > pane.txt; }
# Waits (up to 30 s) until the command succeeds on a fresh capture of the pane.
wait_for() {
  local what=$1; shift
  for _ in $(seq 300); do
    pane
    if "$@"; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for $what"
}
strip() { sed -e 's/[[:space:]]*$//' "$@"; }
run() {  # run ARGS...: the demo in the pane, its status and the terminal's settings around it
  rm -f status stty-before stty-after pid
  tmux_ send-keys "clear; stty -g > stty-before; sh -c 'echo \$\$ > pid; exec \"$pcdemo\" $*'; echo status=\$? > status; stty -g > stty-after" Enter
}
run_as() {  # run_as "VAR=VALUE..." ARGS...: the same with other TERM or locale
  local vars=$1; shift
  rm -f status stty-before stty-after pid
  tmux_ send-keys "clear; stty -g > stty-before; $vars sh -c 'echo \$\$ > pid; exec \"$pcdemo\" $*'; echo status=\$? > status; stty -g > stty-after" Enter
}
finished() {
  wait_for "the run's end" test -s stty-after
  cmp -s stty-before stty-after || fail "the terminal's settings were not restored"
}

# The reference: the headless text of the same states.
"$pcdemo" --display=none --keys="<dump ref-wait.txt><Enter>" --text-dump=ref-end.txt 2>/dev/null ||
  fail "the headless reference run failed"
head -25 ref-wait.txt | strip > ref-wait-stripped.txt

# The title page, as the headless dump has it.
run --display=tty
# The page centred in the 100x30 pane: rows 3-27, from column 11.
shows_title() { sed -n '3,27p' pane.txt | sed 's/^ \{10\}//' | strip | cmp -s - ref-wait-stripped.txt; }
# The text stands from the start of the fade; keys count once the colours hold still (the demo
# empties the keyboard buffer after its fade).
settled() {
  tmux_ capture-pane -p -e > colours-1.txt
  sleep 0.5
  tmux_ capture-pane -p -e > colours-2.txt
  shows_title && cmp -s colours-1.txt colours-2.txt
}
wait_for "the title page" shows_title
wait_for "the end of the fade" settled
# TERM=xterm-256color without COLORTERM: terminfo's 256 colours.
tmux_ capture-pane -p -e | grep -q $'\e\\[38;5;' || fail "no 256-colour codes in the pane"
tmux_ capture-pane -p -e | grep -q $'\e\\[38;2;' && fail "24-bit colours where terminfo says 256"

# A terminal too small gets a message, and the picture comes back when it is big enough again.
tmux_ resize-window -x 70 -y 20
wait_for "the size message" grep -q "needs 80x25" pane.txt
tmux_ resize-window -x 100 -y 30
wait_for "the title page after the resize" shows_title

# Ctrl+C is a key: the demo scrolls away and ends normally; its last page stays in the terminal,
# with the prompt where DOS's would follow.
tmux_ send-keys C-c
finished
grep -qx "status=0" status || fail "Ctrl+C as a key: $(cat status)"
pane
head -1 ref-end.txt | strip > expected-end.txt
echo '$' >> expected-end.txt
head -2 pane.txt | strip | cmp -s - expected-end.txt ||
  fail "the final page is not left above the prompt"

# Ctrl+\ ends the run at once; so do SIGTERM and SIGHUP. A recording is completed all the same.
run --display=tty --record="$work/quit.gif"
wait_for "the end of the fade" settled
tmux_ send-keys 'C-\'
finished
grep -qx "status=252" status || fail "Ctrl+\\: $(cat status)"
[ "$(head -c 6 quit.gif)" = GIF89a ] && [ "$(tail -c 1 quit.gif | od -An -tx1 | tr -d ' ')" = 3b ] ||
  fail "Ctrl+\\ left no complete recording"
! ls -A | grep -q '^\.artscene-' || fail "a temporary recording is left"
for signal in TERM HUP; do
  run --display=tty
  wait_for "the title page" shows_title
  kill -s "$signal" "$(cat pid)"
  finished
  grep -qx "status=252" status || fail "SIG$signal: $(cat status)"
done

# Too small at the start (80x24, every terminal's default): a message, and the program waits;
# the keys typed meanwhile do not reach it. Once the terminal is large enough it goes on.
tmux_ resize-window -x 80 -y 24
run --display=tty
wait_for "the size message at the start" grep -q "80x24;" pane.txt
tmux_ send-keys Enter
sleep 0.5
tmux_ resize-window -x 100 -y 30
wait_for "the title page once the terminal is large enough" shows_title
sleep 0.5
[ -s status ] && fail "a key typed while the terminal was too small reached the program"
tmux_ send-keys 'C-\'
finished
grep -qx "status=252" status || fail "Ctrl+\\ after the wait: $(cat status)"

# GNU screen's TERM=screen has 8 colours: 16-colour codes, no 24-bit ones; --colors overrides.
run_as TERM=screen --display=tty
wait_for "the title page with TERM=screen" shows_title
wait_for "the end of the fade with TERM=screen" settled
tmux_ capture-pane -p -e | grep -q $'\e\\[38;2;' && fail "24-bit colours with TERM=screen"
tmux_ capture-pane -p -e | grep -q $'\e\\[[0-9;]*\\(3[0-7]\\|9[0-7]\\)[;m]' ||
  fail "no 16-colour codes with TERM=screen"
tmux_ send-keys 'C-\'
finished
run_as TERM=screen --display=tty --colors=24bit
wait_for "the title page with --colors=24bit" settled
tmux_ capture-pane -p -e | grep -q $'\e\\[38;2;' || fail "--colors=24bit gave no 24-bit colours"
tmux_ send-keys 'C-\'
finished

# The C locale: ASCII only, look-alikes for what ASCII has not (a full block is a space in the
# block's colour).
ascii_title() {
  sed -n '3,27p' pane.txt | sed 's/^ \{10\}//' | strip | cmp -s - ref-wait-ascii.txt
}
sed -e 's/░/./g; s/▒/:/g; s/▓/#/g; s/█/ /g; s/▄/_/g; s/▀/"/g; s/▌/[/g; s/▐/]/g' \
  -e 's/─/-/g; s/[═≡]/=/g; s/∙/./g; s/■/#/g' ref-wait.txt | head -25 | strip > ref-wait-ascii.txt
run_as "LANG=C LC_ALL=C" --display=tty
wait_for "the title page in ASCII under LANG=C" ascii_title
LC_ALL=C grep -q '[^ -~]' pane.txt && fail "a byte that is not printable ASCII under LANG=C"
tmux_ send-keys 'C-\'
finished

# With no display and no terminal the run does not start; headless options need headless.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$pcdemo" </dev/null >out.txt 2>err.txt
status=$?
"$pcdemo" --display=tty --text-dump=x.txt </dev/null >/dev/null 2>err2.txt
status2=$?
set -e
[ "$status" = 253 ] || fail "no display and no terminal gave status $status, not 253"
[ "$(wc -l < err.txt)" = 1 ] || fail "not one line on standard error: $(cat err.txt)"
[ "$status2" = 254 ] || fail "--text-dump with --display=tty gave status $status2, not 254"
grep -q -- "--text-dump works only with --display=none" err2.txt || fail "$(cat err2.txt)"
echo "live tty end-to-end: ok"
