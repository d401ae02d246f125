#!/usr/bin/env bash
# appform run headless with key scripts, as an applicant uses it: the intro, both form pages, the
# sending instructions and the file plonkari.app byte for byte; Esc at the intro; a second run
# replacing the file; every way writing the file can fail; the fades' frame counts; and the
# SAUCE record the program file carries.
# Usage: appform_e2e.sh APPFORM WORKDIR
set -euo pipefail
appform=$(realpath "$1")
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

# run NAME DIR STATUS [OPTION...] -- KEYS: appform in DIR (its current directory) with the key
# script KEYS; checkpoints and end files go to $work/NAME.*, standard error to NAME.err.
run() {
  local name=$1 dir=$2 expected=$3
  shift 3
  local options=()
  while [ "$1" != "--" ]; do options+=("$1"); shift; done
  local keys=$2
  mkdir -p "$dir"
  set +e
  (cd "$dir" && "$appform" --display=none "${options[@]}" --keys="$keys" \
     --screenshot="$work/$name-end.png" --text-dump="$work/$name-end.txt" \
     --vram-dump="$work/$name-end.vram" 2>"$work/$name.err")
  local status=$?
  set -e
  [ "$status" = "$expected" ] || fail "$name: exit status $status, not $expected: $(cat "$name.err")"
}

row() { sed -n "${2}p" "$1"; }  # row FILE N: row N of a text dump
mark_frame() { awk -v l="$2" '$1 == l { print $3 }' "$1"; }  # mark_frame ERR LABEL
# The expected file: one argument per line, each ended by CR LF.
lines() { printf '%s\r\n' "$@"; }

enters() { local n=$1 keys=""; for ((i = 0; i < n; i++)); do keys+="<Enter>"; done; echo "$keys"; }

header=".:[ plonkari application form - "
credit=".:[ pk appform v1.0 - coded by lumen ]:."
instructions="Now, zip plonkari.app and 3 pieces of"

# ---- every answer empty; an arrow starts the form and leaves nothing for the first field ------
empty_keys="<mark intro><dump $work/intro.txt><Down><mark page1><dump $work/page1.txt>$(enters 10)"
empty_keys+="<mark page2><dump $work/page2.txt>$(enters 8)"
run empty empty 0 -- "$empty_keys"
lines "$header ]:." \
  "Alias                 : " "Real Name             : " "Age                   : " \
  "Voice Phone Number    : " "Data Phone Number     : " "Email Address         : " \
  "Own a BBS             : " "BBS Phone Number      : " "Years BBSing          : " \
  "Email address         : " "Website Address       : " "Years in the scene    : " \
  "Reason I wanna join   : " "                      : " "                      : " \
  "iRC NickName          : " "ICQ # - UIN           : " "Position Applying For : " \
  "Time to finish 1 work : " "$credit" >expected-empty.app
cmp empty/plonkari.app expected-empty.app || fail "the file of empty answers differs"
[ "$(ls empty)" = "plonkari.app" ] || fail "the run left other files: $(ls empty)"

grep -q "press any key to continue" intro.txt || fail "the intro is not shown while it waits"
grep -q "press \[esc\] to quit" intro.txt || fail "the intro's second prompt is missing"
[[ "$(row page1.txt 14)" == *"alias [...................................]"* ]] ||
  fail "page 1 does not show the alias field: $(row page1.txt 14)"
[[ "$(row page2.txt 22)" == *"time to finish one piece [...................................]"* ]] ||
  fail "page 2 does not show its last field: $(row page2.txt 22)"
[ "$(row empty-end.txt 1)" = "$(printf '%-80s' "$instructions")" ] ||
  fail "the instructions are not on the last screen: $(row empty-end.txt 1)"
[ "$(row empty-end.txt 4)" = "$(printf '%-80s' 'or at lumen@example.net - thanks for joining!')" ] ||
  fail "row 4 of the instructions: $(row empty-end.txt 4)"

# Each fade is 64 frames: the intro waits after one, each page after two more.
[ "$(mark_frame empty.err intro)" = 64 ] || fail "intro waits from frame $(mark_frame empty.err intro)"
[ "$(mark_frame empty.err page1)" = 192 ] || fail "page 1 waits from frame $(mark_frame empty.err page1)"
[ "$(mark_frame empty.err page2)" = 320 ] || fail "page 2 waits from frame $(mark_frame empty.err page2)"
grep -q "^ended with status 0 at .*, 448 frames" empty.err ||
  fail "the instructions' fade does not end the run at frame 448: $(tail -1 empty.err)"

# ---- every field filled: a 126-character alias, path-like answers, an Esc inside a field -----
alias=""
for ((i = 0; i < 14; i++)); do alias+="Zz-${i}_.:\\/"; done  # 14 x 9 = 126 characters
alias=${alias:0:126}
[ ${#alias} = 126 ] || fail "test setup: alias of ${#alias} characters"
answers=(
  "$alias" "..\\..\\autoexec.bat" "17" "+1 555 0100" "c:\\command.com" "yes :)" "/dev/null"
  "4" "nyx@example.net" "http://example.net/~nyx/../"
  "i <lt>3 ansi" "  leading blanks" "trailing blanks  " "2" "nyx|pk" "12345678"
  "ansi artist" "a night"
)
full_keys="<Right>${answers[0]}X<Enter><dump $work/typed.txt>"  # the 127th character is not taken
full_keys+="${answers[1]}<Enter>"
full_keys+="gone<Esc>${answers[2]}<Enter>"  # Esc clears only what this field holds
for ((i = 3; i < 18; i++)); do full_keys+="${answers[i]}<Enter>"; done
before=$(find "$work" -type f | sort)
run full full 0 -- "$full_keys"
# Nothing typed can send the file elsewhere: the run wrote its own files and plonkari.app only.
new=$(comm -13 <(echo "$before") <(find "$work" -type f | sort) | sed "s|^$work/||" | tr '\n' ' ')
[ "$new" = "full-end.png full-end.txt full-end.vram full.err full/plonkari.app typed.txt " ] ||
  fail "the run wrote other files than its own: $new"
lines "$header$alias ]:." \
  "Alias                 : $alias" \
  "Real Name             : ..\\..\\autoexec.bat" \
  "Age                   : 17" \
  "Voice Phone Number    : +1 555 0100" \
  "Data Phone Number     : c:\\command.com" \
  "Email Address         : nyx@example.net" \
  "Own a BBS             : yes :)" \
  "BBS Phone Number      : /dev/null" \
  "Years BBSing          : 4" \
  "Email address         : nyx@example.net" \
  "Website Address       : http://example.net/~nyx/../" \
  "Years in the scene    : 2" \
  "Reason I wanna join   : i <3 ansi" \
  "                      :   leading blanks" \
  "                      : trailing blanks  " \
  "iRC NickName          : nyx|pk" \
  "ICQ # - UIN           : 12345678" \
  "Position Applying For : ansi artist" \
  "Time to finish 1 work : a night" \
  "$credit" >expected-full.app
cmp full/plonkari.app expected-full.app || fail "the file of full answers differs"
[ "$(head -1 full/plonkari.app | tr -d '\r\n' | wc -c)" = 162 ] || fail "line 1 is not 162 long"
[ "$(ls full)" = "plonkari.app" ] || fail "answers made other files: $(ls full)"
# The alias ran over its field into the next row; the field below still shows its dots.
[[ "$(row typed.txt 14)" == *"alias [${alias:0:48}"* ]] || fail "alias echo: $(row typed.txt 14)"
[[ "$(row typed.txt 15)" == "${alias:48:78}"* ]] || fail "alias wrap: $(row typed.txt 15)"

# ---- a second run in the same directory replaces the first file ------------------------------
run again full 0 -- "<Enter>$(enters 18)"
cmp full/plonkari.app expected-empty.app || fail "the second run did not replace the file"
[ "$(ls full)" = "plonkari.app" ] || fail "the second run left: $(ls full)"

# ---- Esc at the intro: the quit screen, no file -----------------------------------------------
run quit quit 0 -- "<Esc>"
[ -z "$(ls quit)" ] || fail "Esc at the intro wrote $(ls quit)"
[ "$(row quit-end.txt 1)" = "$(printf '%-80s' ' plonkari appform v1.0 - code and art by lumen')" ] ||
  fail "the quit screen: $(row quit-end.txt 1)"
[ -z "$(sed -n '2,25p' quit-end.txt | tr -d ' \n')" ] || fail "the quit screen shows more"
grep -q "^ended with status 0 at .*, 192 frames" quit.err || fail "quit: $(tail -1 quit.err)"
# The cursor (grey scan lines 13-14 of its cell) stands in column 1 of row 3.
if command -v convert >/dev/null; then
  cursor=$(convert quit-end.png -format '%[pixel:p{3,45}] %[pixel:p{3,46}] %[pixel:p{3,29}]' info:)
  [ "$cursor" = "srgba(170,170,170,1) srgba(170,170,170,1) srgba(0,0,0,1)" ] ||
    fail "the cursor is not at column 1, row 3: $cursor"
fi

# ---- the file cannot be written ----------------------------------------------------------------
# expect_error NAME N: the run ended with run-time error N, reported under the instructions.
expect_error() {
  local name=$1 code=$2
  [ "$(row "$name-end.txt" 1)" = "$(printf '%-80s' "$instructions")" ] ||
    fail "$name: the instructions are gone: $(row "$name-end.txt" 1)"
  [[ "$(row "$name-end.txt" 9)" =~ ^"Runtime error $code at "[0-9A-F]{4}:[0-9A-F]{4}\.\ *$ ]] ||
    fail "$name: no report on row 9: $(row "$name-end.txt" 9)"
  grep -q "^Runtime error $code at " "$name.err" || fail "$name: no report on stderr"
}

mkdir -p readonly && printf 'kept\r\n' >readonly/PLONKARI.APP && chmod 444 readonly/PLONKARI.APP
run readonly readonly 5 -- "<Enter>$(enters 18)"
expect_error readonly 5
[ "$(cat readonly/PLONKARI.APP)" = "$(printf 'kept\r\n')" ] || fail "the read-only file changed"

run protected protected 150 --fault=write-protect -- "<Enter>$(enters 18)"
expect_error protected 150
[ -z "$(ls protected)" ] || fail "a file appeared on the write-protected disk"

run fulldisk fulldisk 101 --fault=full-disk -- "<Enter>$(enters 18)"
expect_error fulldisk 101
[ -z "$(ls -A fulldisk)" ] || fail "a file was left on the full disk: $(ls -A fulldisk)"

# A save that fails leaves the earlier application as it was, and nothing else behind.
for fault in full-disk:101 close-error:162; do
  name=kept-${fault%%:*}
  mkdir -p "$name" && printf 'earlier\r\n' >"$name/plonkari.app"
  run "$name" "$name" "${fault##*:}" --fault="${fault%%:*}" -- "<Enter>$(enters 18)"
  expect_error "$name" "${fault##*:}"
  [ "$(cat "$name/plonkari.app")" = "$(printf 'earlier\r\n')" ] || fail "$name: the old file changed"
  [ "$(ls -A "$name")" = plonkari.app ] || fail "$name: files left behind: $(ls -A "$name")"
done

# A link planted under the file's name is refused like a directory there; its target is untouched.
mkdir -p planted && printf 'precious' >planted-target && ln -sf ../planted-target planted/plonkari.app
run planted planted 5 -- "<Enter>$(enters 18)"
expect_error planted 5
[ "$(cat planted-target)" = precious ] || fail "the file was written through a planted link"

# Through a drive mapping instead of the working directory: the file lands on that drive.
mkdir -p mapped
run mapped . 0 --drive=C:"$work/mapped" -- "<Enter>$(enters 18)"
cmp mapped/plonkari.app expected-empty.app || fail "the file did not land on the mapped drive"

# ---- the program file ends with 0x1A and its SAUCE record ----------------------------------------
size=$(stat -c %s "$appform")
[ "$(tail -c 129 "$appform" | head -c 8 | od -An -c | tr -d ' ')" = '032SAUCE00' ] ||
  fail "the program file does not end with 0x1A and a SAUCE00 record"
record() { tail -c 128 "$appform" | od -An "$@" | tr -d ' '; }
[ "$(record -tu4 -j 90 -N 4)" = $((size - 129)) ] || fail "SAUCE file size $(record -tu4 -j 90 -N 4)"
[ "$(record -tu1 -j 94 -N 1)" = 8 ] || fail "SAUCE data type is not 8 (executable)"
[[ "$(tail -c 128 "$appform" | head -c 90 | tail -c 8)" =~ ^(19|20)[0-9]{6}$ ]] ||
  fail "the SAUCE date is not CCYYMMDD"
[ "$(tail -c 128 "$appform" | head -c 82 | tail -c 20 | tr -d ' ')" = plonkari ] ||
  fail "the SAUCE group is not plonkari"

echo "appform end-to-end: ok"
