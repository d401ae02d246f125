#!/usr/bin/env bash
# appgen run headless with key scripts, as an applicant uses it: all nine positions with every
# answer given and with the optional ones left empty, each file checked byte for byte against one
# built here from the answers (the lines whose text is ours checked for their shape); Esc back to
# the menu and another position chosen; a refused save, F10 and Page Up; the exit from the first
# menu; the timings the program promises, in frames; and every way the file cannot be written.
# Usage: appgen_e2e.sh APPGEN WORKDIR
set -euo pipefail
export LC_ALL=C
appgen=$(realpath "$1")
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

# run NAME DIR STATUS [OPTION...] -- KEYS: appgen in DIR (its current directory) with the key
# script KEYS; the end files go to $work/NAME-end.*, standard error to NAME.err.
run() {
  local name=$1 dir=$2 expected=$3
  shift 3
  local options=()
  while [ "$1" != "--" ]; do options+=("$1"); shift; done
  local keys=$2
  mkdir -p "$dir"
  set +e
  (cd "$dir" && "$appgen" --display=none ${options[@]+"${options[@]}"} --keys="$keys" \
     --screenshot="$work/$name-end.png" --text-dump="$work/$name-end.txt" \
     --vram-dump="$work/$name-end.vram" 2>"$work/$name.err")
  local status=$?
  set -e
  [ "$status" = "$expected" ] || fail "$name: exit status $status, not $expected: $(cat "$name.err")"
}

row() { sed -n "${2}p" "$1"; }                                  # row FILE N of a text dump
mark_frame() { awk -v l="$2" '$1 == l { print $3 }' "$1"; }    # mark_frame ERR LABEL
end_frame() { sed -n 's/^ended with status .*, \([0-9]*\) frames.*/\1/p' "$1"; }
# The attribute of the cell at column, row of a vram dump.
attr_at() { od -An -tu1 -j $((($3 - 1) * 160 + ($2 - 1) * 2 + 1)) -N1 "$1" | tr -d ' '; }

# The keys that type text as it stands: "<" and every byte outside printable ASCII by its code.
keys_of() {
  local text=$1 out="" i code
  for ((i = 0; i < ${#text}; i++)); do
    printf -v code '%d' "'${text:i:1}"
    ((code < 0)) && code=$((code + 256))
    if [ "${text:i:1}" = "<" ]; then
      out+="<lt>"
    elif ((code < 32 || code > 126)); then
      printf -v code '<0x%02X>' "$code"
      out+=$code
    else
      out+=${text:i:1}
    fi
  done
  printf '%s' "$out"
}

# ---- the answers ---------------------------------------------------------------------------------
# G: general 1-21, S: shared 1-10 (ansi, modder, musician), A: ascii 1-9, V: vga 1-10; index 0
# unused. CP437 bytes, a control character and path-like text are typed like any other.
full_answers() {
  G=("" "nyx" "nyx|zul" "NX" "Nia Example" "+1 555 0100" "+1 555 0101" "Springfield, ST"
     "Freedonia" "17" "nyx@example.net" "http://example.net/~nyx/../" "4" $'3\x10ish'
     "zul, mirage" "..\\..\\autoexec.bat" "tha dark side" "+1 555 0199" "Renegade 0.99"
     $'ansi \xB0\xB1\xB2\xDB scene' "i <3 ansi" "  leading blanks stay")
  S=("" "3" "180" "40" "2 nights" "5" "80x25" "logos, login screens, fonts" "kRoMe, vapour"
     "first comment" $'second \xFE comment')
  A=("" "2" "25" "an hour" "10" "newschool" "logos" "frostbyte" "ascii comment" "ascii two")
  V=("" "1" "12" "a week" "2" "640x480" "a paint program" "rendered" "pyre" "vga one" "vga two")
}
# Only what the save check wants; every optional answer empty.
minimal_answers() {
  full_answers
  for n in 2 11 13 14 15 16 17 18 19 20 21; do G[n]=""; done
  S[9]="" S[10]="" A[8]="" A[9]="" V[9]="" V[10]=""
}

# Page keys: each answer typed, then Enter to the next field.
fill() {  # fill ARRAY FIRST LAST
  local -n answers=$1
  local n keys=""
  for ((n = $2; n <= $3; n++)); do keys+="$(keys_of "${answers[n]}")<Enter>"; done
  printf '%s' "$keys"
}
general_keys() { fill G 1 11; fill G 12 21; }
# The position pages of a code, in page order.
position_keys() {
  case $1 in
    1) fill S 1 10 ;; 2) fill A 1 9 ;; 3) fill V 1 10 ;; 4 | 5) fill S 1 10 ;;
    6) fill S 1 10; fill A 1 9 ;; 7) fill S 1 10; fill V 1 10 ;;
    8) fill A 1 9; fill V 1 10 ;; 9) fill S 1 10; fill A 1 9; fill V 1 10 ;;
  esac
}
menu_keys() {
  case $1 in
    1) echo "<Enter><Space><Enter>" ;; 2) echo "<Enter><Down><Space><Enter>" ;;
    3) echo "<Enter><Up><Space><Enter>" ;; 4) echo "<Down><Enter>" ;; 5) echo "<Up><Enter>" ;;
    6) echo "<Enter><Space><Down><Space><Enter>" ;; 7) echo "<Enter><Space><Up><Space><Enter>" ;;
    8) echo "<Enter><Down><Space><Down><Space><Enter>" ;;
    9) echo "<Enter><Space><Down><Space><Down><Space><Enter>" ;;
  esac
}
# A whole application: the intro, the menus, every page, past the last field, "y" to save, a key
# on the final screen.
application_keys() {
  printf '<Enter>%s%s%sy<Enter><Enter>' "$(menu_keys "$1")" "$(general_keys)" "$(position_keys "$1")"
}

# ---- the expected file -----------------------------------------------------------------------------
F6=$'\xF6'
OURS="<ours>"
L() { printf '%s\n' "$@"; }
header() { L "-+$F6+-  $1 ,.. .  .   .    ."; }
comments() {  # the comment block every position section ends with
  if [ -n "$1" ]; then L "" "   Comments:" "    $1"; fi
  if [ -n "$2" ]; then L "    $2"; fi
  L "" ""
}
has() { case " $2 " in *" $1 "*) return 0 ;; *) return 1 ;; esac; }  # has CODE "CODES"

expected() {
  local code=$1 position
  case $code in
    1) position="ARTIST: ansi" ;; 2) position="ARTIST: ascii" ;; 3) position="ARTIST: vga" ;;
    4) position="MODDER: ${S[5]}" ;; 5) position="MUSICIAN: ${S[6]}" ;;
    6) position="ARTIST: ansi/ascii" ;; 7) position="ARTIST: ansi/vga" ;;
    8) position="ARTIST: ascii/vga" ;; 9) position="ARTIST: ansi/ascii/vga" ;;
  esac
  L "" "[ $position ]" ""
  for ((i = 0; i < 22; i++)); do L "$OURS"; done
  L "      a p p l i c a t i o n    g e n a r a t o r    v2x              ." "$OURS"
  L "$(printf '%73s' '')." ""
  header "g e n e r a l   i n f o r m a t i o n"
  L "" "           Handle: ${G[1]}" "         IRC Nick: ${G[2]}" "     Abbreviation: ${G[3]}" ""
  L "        Real Name: ${G[4]}" "     Voice Number: ${G[5]}" "      Data Number: ${G[6]}"
  L "      City, State: ${G[7]}" "          Country: ${G[8]}" "              Age: ${G[9]}" ""
  L "    Email Address: ${G[10]}"
  [ -n "${G[11]}" ] && L "     Home Webpage: ${G[11]}"
  L "" "     Years BBSing: ${G[12]}" "    Years on Inet: ${G[13]}" ""
  L "   Current Affilz: ${G[14]}" "" "  Past Affiliates: ${G[15]}"
  if [ -n "${G[16]}" ]; then
    L "" "       Board Name: ${G[16]}" "     Board Number: ${G[17]}" "     BBS Software: ${G[18]}"
    L "  Board Specialty: ${G[19]}"
  fi
  if [ -n "${G[20]}" ]; then
    L "" "         Comments: ${G[20]}"
    [ -n "${G[21]}" ] && L "                 : ${G[21]}"
  fi
  L "" ""
  if has "$code" "1 6 7 9"; then
    header "a n s i    a r t i s t    i n f o r m a t i o n"
    L "" "                 Years you've been drawing ansi: ${S[1]}"
    L "                    Biggest ansi in line length: ${S[2]}"
    L "                           Total works produced: ${S[3]}"
    L "               Average time to complete an ansi: ${S[4]}"
    L "               How much can you produce monthly: ${S[5]}"
    L "            Best drawing mode [80x25,80x50,etc]: ${S[6]}"
    L "" "   Your specialty [i.e. logos, login, etc.]:" "    ${S[7]}"
    L "" "   Your favorite ansi artists:" "    ${S[8]}"
    comments "${S[9]}" "${S[10]}"
  fi
  if has "$code" "2 6 8 9"; then
    header "a s c i i    a r t i s t    i n f o r m a t i o n"
    L "" "                Years you've been drawing ascii: ${A[1]}"
    L "                           Total works produced: ${A[2]}"
    L "              Average time to complete an ascii: ${A[3]}"
    L "               How much can you produce monthly: ${A[4]}"
    L "" "   Your style [i.e. newschool, oldschool]:" "    ${A[5]}"
    L "" "   Your specialty [i.e. logos, login, etc.]:" "    ${A[6]}"
    L "" "   Your favorite ascii artists:" "    ${A[7]}"
    comments "${A[8]}" "${A[9]}"
  fi
  if has "$code" "3 7 8 9"; then
    header "v g a    a r t i s t    i n f o r m a t i o n"
    L "" "                  Years you've been drawing vga: ${V[1]}"
    L "                           Total works produced: ${V[2]}"
    L "                 Average time to complete a vga: ${V[3]}"
    L "               How much can you produce monthly: ${V[4]}"
    L "            Best drawing mode [640x480,320x200]: ${V[5]}"
    L "                  Preferred vga drawing program: ${V[6]}"
    L "" "   Your specialty [i.e. freehand, rendered, scanned, etc]:" "    ${V[7]}"
    L "" "   Your favorite VGA artists:" "    ${V[8]}"
    comments "${V[9]}" "${V[10]}"
  fi
  if [ "$code" = 4 ]; then
    header "m o d d e r    i n f o r m a t i o n"
    L "" "                      Years you've been modding: ${S[1]}"
    L "                            Total mods produced: ${S[2]}"
    L "                 Average time to complete a mod: ${S[3]}"
    L "               How much can you produce monthly: ${S[4]}"
    L "               BBS software(s) you can mod best: ${S[5]}"
    L "" "   Moddification style(s) [i.e. litebars, matrix, etc]:" "    ${S[6]}"
    L "" "   Describe some of your best BBS mods you've done in tha past:" "    ${S[7]}"
    [ -n "${S[8]}" ] && L "    ${S[8]}"
    comments "${S[9]}" "${S[10]}"
  fi
  if [ "$code" = 5 ]; then
    header "m u s i c i a n    i n f o r m a t i o n"
    L "" "                           Years tracking music: ${S[1]}"
    L "                          Longest song duration: ${S[2]}"
    L "                           Total songs composed: ${S[3]}"
    L "                Average time to complete a song: ${S[4]}"
    L "               How much can you produce monthly: ${S[5]}"
    L "              Music format [eg s3m,mod,mtm,etc]: ${S[6]}"
    L "" "   Your music style [i.e. rave,demo,house,etc.]:" "    ${S[7]}"
    L "" "   Your favorite computer musicians:" "    ${S[8]}"
    comments "${S[9]}" "${S[10]}"
  fi
  L "-+$F6+-  n o t e s  ,.. .  .   .    ." ""
  L "   ..., this file [${G[3]}-zul.app] can be sent to any of tha council members or"
  L "   ..., staff any which way you can, or via --" "" "$OURS" "$OURS" "$OURS" ""
  L "   ..., please keep in mind to include at least 3 samples of your best work"
  L "   ..., for tha position you are applying for...  .    ." ""
  L "$(printf '\xC4-')$(printf '\xC4%.0s' {1..74})$(printf -- '-\xC4\xC4')" "$OURS"
}

# check_file NAME FILE CODE: FILE is the expected file of CODE, byte for byte; our own lines are
# checked for their shape: the 22-line logo, the coder's credit, the contacts and the footer.
check_file() {
  local name=$1 file=$2 code=$3
  [ -f "$file" ] || fail "$name: no file $file"
  [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$name: no CR LF at the end"
  [ "$(tr -cd '\r' <"$file" | wc -c)" = "$(tr -cd '\n' <"$file" | wc -c)" ] ||
    fail "$name: a line does not end in CR LF"
  [ "$(grep -c $'[^\r]$' "$file" || true)" = 0 ] || fail "$name: a lone LF"
  sed 's/\r$//' "$file" | awk -v ours="$OURS" -v name="$name" '
    function bad(why) { print "FAIL: " name ": line " FNR " " why ": " $0 > "/dev/stderr"; failed = 1 }
    { line[NR] = $0 }
    END {
      n = NR
      for (i = 1; i <= n; i++) {
        $0 = line[i]; FNR = i
        if (i >= 4 && i <= 25) {
          if (length($0) > 78) bad("logo wider than 78")
          if (i == 4 && $0 !~ /z e r o/) bad("the first word is not spelled out")
          if (i == 5 && $0 !~ /u n d e r g r o u n d/) bad("the second word is not spelled out")
          if (i == 6 && $0 !~ /l i g h t w o r k s/) bad("the third word is not spelled out")
          if (i >= 23 && $0 !~ /[.:]/) bad("no dots trailing")
          print ours
        } else if (i == 27) {
          if (length($0) != 62 || $0 !~ /^ *\.\. by  *([a-zA-Z] )+[a-zA-Z] .*\.$/) bad("credit")
          print ours
        } else if (i >= n - 8 && i <= n - 6) {
          split("i) ii) iii)", number, " ")
          if (index($0, "        " number[i - n + 9] " ") != 1) bad("contact line")
          print ours
        } else if (i == n) {
          if (length($0) != 78 || index($0, " +zUl Application Generator v2x") != 1) bad("footer")
          print ours
        } else {
          print
        }
      }
      exit failed
    }' >"$name.normal" || fail "$name: our own lines are not in shape"
  expected "$code" >"$name.expected"
  cmp "$name.normal" "$name.expected" || {
    diff "$name.normal" "$name.expected" | head -20 >&2
    fail "$name: the file differs"
  }
}

# ---- all nine positions, every answer given ---------------------------------------------------------
full_answers
for code in 1 2 3 4 5 6 7 8 9; do
  run "code$code" "code$code" 0 -- "$(application_keys "$code")"
  check_file "code$code" "code$code/NX-zul.app" "$code"
  [ "$(ls "code$code")" = "NX-zul.app" ] || fail "code $code left: $(ls "code$code")"
done
# The final screen stood with the abbreviation in the file name line, then the closing screen.
[[ "$(row code1-end.txt 2)" == *"zUl - zero underground lightworks Application Generator version2"* ]] ||
  fail "no closing title: $(row code1-end.txt 2)"
[[ "$(row code1-end.txt 6)" == "C:"*">"* ]] || fail "no prompt line on row 6: $(row code1-end.txt 6)"

# ---- the optional answers empty --------------------------------------------------------------------------
minimal_answers
for code in 2 4 9; do
  run "minimal$code" "minimal$code" 0 -- "$(application_keys "$code")"
  check_file "minimal$code" "minimal$code/NX-zul.app" "$code"
done

# ---- Esc back to the menu, then another position ------------------------------------------------------
# Ansi and ascii first: the ansi page filled, the ascii page begun, then Esc. Then modder: the
# shared answers carry over (the save check passes at once with F10), the ascii one is not written.
full_answers
keys="<Enter>$(menu_keys 6)$(general_keys)$(fill S 1 10)$(keys_of "${A[1]}")<Esc>"
keys+="$(menu_keys 4)<dump $work/pass2.txt><F10>y<Enter><wait 14000><dump $work/final.txt><Enter>"
run back back 0 -- "$keys"
check_file back back/NX-zul.app 4
# On the new pass a field shows its earlier answer only once the cursor is in it.
[[ "$(row pass2.txt 8)" == *"nyx"* ]] || fail "the field entered does not show its answer"
[[ "$(row pass2.txt 9)" != *"nyx|zul"* && "$(row pass2.txt 9)" == *"·····"* ]] ||
  fail "a field not entered shows its answer: $(row pass2.txt 9)"
# The final screen names the file with the abbreviation in columns 20-21 of row 14.
[ "$(row final.txt 14 | cut -c19-30)" = "[NX-zul.app]" ] ||
  fail "the final screen's file name line: $(row final.txt 14)"
grep -q "(anykey)" final.txt || fail "the final screen does not wait for a key"

# ---- a refused save, a declined one, Page Up on page 1, F10 ---------------------------------------------
keys="<Enter>$(menu_keys 3)<PgUp><F10>$(general_keys)$(fill V 1 9)$(keys_of "${V[10]}")"
keys+="<F10><Enter><F10>y<Enter><Enter>"
run f10 f10 0 -- "$keys"
check_file f10 f10/NX-zul.app 3

# The refusal: dark grey, light grey, white, gone after 1.25 s.
refusal="Please answer all significant questions before saving."
to_page1="<Enter>$(menu_keys 3)"
for case in "50 8" "150 7" "250 15" "1200 15" "1300 -"; do
  read -r ms colour <<<"$case"
  run "refused$ms" refused 250 -- "$to_page1<F10><wait $ms>"
  if [ "$colour" = - ]; then
    [ "$(row "refused$ms-end.txt" 22 | cut -c13-66)" = "$(printf '%54s' '')" ] ||
      fail "the refusal still stands after $ms ms"
  else
    [ "$(row "refused$ms-end.txt" 22 | cut -c13-66)" = "$refusal" ] ||
      fail "no refusal after $ms ms: $(row "refused$ms-end.txt" 22)"
    [ "$(attr_at "refused$ms-end.vram" 13 22)" = "$colour" ] ||
      fail "the refusal after $ms ms is in $(attr_at "refused$ms-end.vram" 13 22), not $colour"
  fi
done
[ -z "$(ls refused)" ] || fail "a refused save wrote $(ls refused)"

# ---- timings in frames (70.09 Hz) -------------------------------------------------------------------
# A refused save returns to editing after 1.25 s: 87-88 frames.
run refusal-time timing 250 -- "$to_page1<mark a><F10>"
frames=$(($(end_frame refusal-time.err) - $(mark_frame refusal-time.err a)))
((frames >= 87 && frames <= 89)) || fail "the refusal took $frames frames"
# A page change: 80 shifts of 3 ms, 80 columns of 15 ms: 1.44 s, 100-101 frames.
run page-time timing 250 -- "$to_page1<mark a><PgDn>"
frames=$(($(end_frame page-time.err) - $(mark_frame page-time.err a)))
((frames >= 100 && frames <= 102)) || fail "the page change took $frames frames"
# From the key prompt to the first menu's key: a pulse cycle (1.36 s), the wipe (0.24 s), the
# 416 frames of the menu's drop, the menu's opening pulse (0.5 s) and the lit entry (0.275 s).
run drop-time timing 250 -- "<mark a><Enter>"
frames=$(($(end_frame drop-time.err) - $(mark_frame drop-time.err a)))
expected_frames=$((416 + (1360 + 240 + 500 + 275) * 70087 / 1000000))
((frames >= expected_frames && frames <= expected_frames + 2)) ||
  fail "prompt to menu took $frames frames, not $expected_frames + 0..2"

# ---- Esc in the first menu: the closing screen, no file ----------------------------------------------
# C: is the run's own folder, so the prompt typed on the closing screen (and with it the time the
# screen takes, and the cursor's blink phase at the end) does not depend on where the tests run.
run quit quit 0 --wav="$work/quit.wav" "--drive=C:$work/quit" -- "<Enter><Esc>"
run quiet quit 0 "--drive=C:$work/quit" -- "<Enter><Esc>"
# Esc in the artist menu goes back to the first menu (its hint erased), and Esc there leaves.
run back-out quit 0 -- "<Enter><Enter><Space><Esc><wait 2000><dump $work/first-menu.txt><Esc>"
[ "$(row first-menu.txt 19 | cut -c27-53)" = "$(printf '%27s' '')" ] ||
  fail "the artist menu's hint stands in the first menu: $(row first-menu.txt 19)"
[[ "$(row first-menu.txt 21)" == *"     a r t i s t     "* ]] || fail "the first menu is not back"
cmp -s quit-end.vram quiet-end.vram || fail "the run with sound ends otherwise than the silent one"
# The music plays from the intro on and fades out over the closing screen: its last 5 s are silent.
seconds() {  # seconds WAV FROM COUNT: the bytes of sound in COUNT seconds from FROM that are not 0
  dd if="$1" bs=88200 skip="$2" count="$3" 2>/dev/null | tr -d '\0' | wc -c
}
quit_seconds=$((($(stat -c %s quit.wav) - 44) / 88200))
[ "$(seconds quit.wav 5 5)" -gt 100000 ] || fail "no music in the intro"
[ "$(dd if=quit.wav bs=1 skip=$((44 + (quit_seconds - 5) * 88200)) 2>/dev/null | tr -d '\0' |
     wc -c)" = 0 ] || fail "sound after the fade over the closing screen"
[ -z "$(ls quit)" ] || fail "Esc in the menu wrote $(ls quit)"
[ "$(row quit-end.txt 2)" = "        zUl - zero underground lightworks Application Generator version2        " ] ||
  fail "the closing title: $(row quit-end.txt 2)"
[[ "$(row quit-end.txt 4)" == *"code by nullbyte"* ]] || fail "the credit line: $(row quit-end.txt 4)"
[ "$(row quit-end.txt 6)" = "C:\\>$(printf "%76s" "")" ] || fail "the prompt line: $(row quit-end.txt 6)"
grep -q "^ended with status 0 " quit.err || fail "quit: $(tail -1 quit.err)"
# The cursor (scan lines 13-14 of its cell) stands in column 1 of row 5.
if command -v convert >/dev/null; then
  cursor=$(convert quit-end.png -format '%[pixel:p{3,77}] %[pixel:p{3,78}] %[pixel:p{3,72}]' info:)
  [[ "$cursor" != *"srgba(0,0,0,1) srgba(0,0,0,1)"* && "$cursor" == *"srgba(0,0,0,1)" ]] ||
    fail "the cursor is not at column 1, row 5: $cursor"
fi

# ---- the file cannot be made or written --------------------------------------------------------------
# expect_error NAME N: the run ended with run-time error N, reported on the screen (at the cursor,
# so it may run on into the next row) and on stderr.
expect_error() {
  tr -d '\n' <"$1-end.txt" | grep -Eq "Runtime error $2 at [0-9A-F]{4}:[0-9A-F]{4}\." ||
    fail "$1: no report on the screen"
  grep -q "^Runtime error $2 at " "$1.err" || fail "$1: no report on stderr"
}
# An abbreviation DOS refuses in a name: error 3, and no file anywhere.
for abbreviation in '\\' ':' '*' '..'; do
  full_answers
  G[3]=$abbreviation
  touch stamp
  sleep 0.01
  run badname badname 3 -- "$(application_keys 1)"
  expect_error badname 3
  new=$(find "$work" -type f -newer stamp ! -name 'badname-end.*' ! -name badname.err)
  [ -z "$new" ] || fail "abbreviation $abbreviation made files: $new"
done
full_answers

mkdir -p readonly && printf 'kept\r\n' >readonly/NX-ZUL.APP && chmod 444 readonly/NX-ZUL.APP
run readonly readonly 5 -- "$(application_keys 2)"
expect_error readonly 5
[ "$(cat readonly/NX-ZUL.APP)" = "$(printf 'kept\r\n')" ] || fail "the read-only file changed"

run protected protected 150 --fault=write-protect -- "$(application_keys 2)"
expect_error protected 150
[ -z "$(ls protected)" ] || fail "a file appeared on the write-protected disk"

# A full disk; the sound of the run ends with it.
run fulldisk fulldisk 101 --fault=full-disk --wav="$work/fulldisk.wav" -- "$(application_keys 2)"
expect_error fulldisk 101
[ "$(head -c 4 fulldisk.wav)" = RIFF ] || fail "no WAV file"
[ "$(od -An -tx1 -j 44 fulldisk.wav | tr -d ' \n' | tr -d 0 | wc -c)" -gt 0 ] ||
  fail "the music was not heard"

# A failed close loses the save (status 162) and leaves the earlier file as it was.
mkdir -p closefail && printf 'earlier\r\n' >closefail/NX-ZUL.APP
run closefail closefail 162 --fault=close-error -- "$(application_keys 2)"
expect_error closefail 162
[ "$(cat closefail/NX-ZUL.APP)" = "$(printf 'earlier\r\n')" ] || fail "close-error: old file changed"
[ "$(ls -A closefail)" = NX-ZUL.APP ] || fail "close-error: files left: $(ls -A closefail)"

# ---- any keys at all ------------------------------------------------------------------------------
# Thousands of keys drawn from everything a keyboard gives (but Esc, which would leave for the
# menu), typed into the pages of three positions: the run ends in one of its specified ways (the
# script used up, a save with an abbreviation DOS refuses), never in a crash or a hang.
RANDOM=1996
named=("<Enter>" "<Bksp>" "<Tab>" "<Space>" "<Up>" "<Down>" "<Left>" "<Right>" "<PgUp>" "<PgDn>"
       "<Home>" "<End>" "<Ins>" "<Del>" "<F1>" "<F10>" "<Ctrl-A>" "<Ctrl-B>" "<Ctrl-C>" "y")
for code in 9 4 5; do
  keys="<Enter>$(menu_keys $code)"
  for ((i = 0; i < 3000; i++)); do
    case $((RANDOM % 4)) in
      0) keys+=${named[RANDOM % ${#named[@]}]} ;;
      1) printf -v key '<0x%02X>' $(((RANDOM % 255 + 28) % 256)); keys+=$key ;;  # not 27
      *) keys+=$(printf "\\x$(printf %x $((97 + RANDOM % 26)))") ;;
    esac
  done
  set +e
  (mkdir -p "keys$code" && cd "keys$code" &&
     "$appgen" --display=none --max-seconds=7200 --keys="$keys" 2>"$work/keys$code.err")
  status=$?
  set -e
  case $status in
    0 | 3 | 250) ;;
    *) fail "random keys for code $code: status $status: $(tail -n 2 "keys$code.err")" ;;
  esac
done

echo "appgen end-to-end: ok"
