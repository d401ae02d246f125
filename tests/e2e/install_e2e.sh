#!/usr/bin/env bash
# The installed package, as a user and a packager get it: `cmake --install --strip` into a scratch
# prefix puts exactly the programs, their manual pages and the documents in place; appform's
# program file still ends with its SAUCE record; every installed program tells its version and
# runs headless from another directory, with nothing of the source or build tree around it. A
# second install through DESTDIR, unstripped, leaves appform as it was built.
# Usage: install_e2e.sh CMAKE BUILD_DIR WORKDIR VERSION SAMPLE_PACK SONG PROGRAM...
#   PROGRAM: the name of a program this tree builds, or NAME:missing for one it does not build
#   (skipped, with a note).
set -euo pipefail
cmake=$1 build=$(realpath "$2") work=$3 version=$4 pack=$(realpath "$5") song=$(realpath "$6")
shift 6
rm -rf "$work" && mkdir -p "$work"
work=$(realpath "$work")

fail() { echo "FAIL: $*" >&2; exit 1; }

programs=()
for program in "$@"; do
  case $program in
    *:missing) echo "note: ${program%:missing} is not built in this tree; its install is skipped" ;;
    *) programs+=("$program") ;;
  esac
done

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" --strip >"$work/install.log" 2>&1 ||
  fail "cmake --install --strip: $(cat "$work/install.log")"

# Exactly these files, nothing else (no libraries, headers or build leftovers).
expected=(share/doc/artscene/BEHAVIOUR.md share/doc/artscene/FONTS.md share/doc/artscene/README.md
          share/doc/artscene/copyright libexec/artscene/artscene-thumbnailer
          libexec/artscene/in-documents share/thumbnailers/artscene.thumbnailer
          share/mime/packages/artscene-ansi.xml share/metainfo/org.artscene.artview.metainfo.xml)
for program in "${programs[@]}"; do
  expected+=("bin/$program" "share/man/man1/$program.1")
done
desktop_programs=(appgen appform artview packview)
for program in "${desktop_programs[@]}"; do
  expected+=("share/applications/org.artscene.$program.desktop")
  for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x$size/apps/org.artscene.$program.png")
  done
done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f -printf '%P\n' | sort) ||
  fail "the installed files differ from the list above (< expected, > installed)"

for program in "${programs[@]}"; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
  if readelf -S "$prefix/bin/$program" | grep -q '\.symtab'; then
    fail "bin/$program was not stripped"
  fi
  grep -q "^\.TH .*\"artscene $version\"" "$prefix/share/man/man1/$program.1" ||
    fail "the manual page of $program does not name version $version"
done
# No text in a stripped program starts with the path of the tree it was built from
# (INSTALL_FORBIDDEN_PATHS: the source and build directories, separated by ":"). Only absolute
# paths count: ccache's base_dir hands the compiler relative ones, which a prefix map cannot know.
IFS=: read -r -a forbidden <<<"${INSTALL_FORBIDDEN_PATHS:-}"
for program in "${programs[@]}"; do
  for path in "${forbidden[@]}"; do
    if strings -n 4 "$prefix/bin/$program" | awk -v path="$path" 'index($0, path) == 1 { found = 1 }
                                                                 END { exit !found }'; then
      fail "bin/$program names $path"
    fi
  done
done
grep -q "CC BY-SA 4.0" "$prefix/share/doc/artscene/FONTS.md" || fail "FONTS.md without the licence"

# The desktop: every entry valid, naming installed programs; the metainfo valid; each icon a PNG
# of its size.
for program in "${desktop_programs[@]}"; do
  entry=$prefix/share/applications/org.artscene.$program.desktop
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" >"$work/validate.log" 2>&1 ||
      fail "desktop-file-validate $entry: $(cat "$work/validate.log")"
  else
    echo "note: desktop-file-validate is not installed (apt-get install desktop-file-utils)"
  fi
  grep -q "^TryExec=$prefix/bin/$program\$" "$entry" || fail "$entry: TryExec is not $prefix/bin/$program"
  for size in 16 48 256; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/org.artscene.$program.png
    [ "$(od -An -tx1 -j 16 -N 8 "$icon" | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] ||
      fail "$icon is not a PNG of ${size}x$size"
  done
done
grep -q "^Exec=$prefix/libexec/artscene/in-documents $prefix/bin/appgen\$" \
  "$prefix/share/applications/org.artscene.appgen.desktop" || fail "appgen's entry does not start in documents"
grep -q "^MimeType=text/x-ansi;text/x-nfo;\$" "$prefix/share/applications/org.artscene.artview.desktop" ||
  fail "artview's entry does not claim ANSI art and NFO files (and nothing else)"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.artscene.artview.metainfo.xml" \
    >"$work/appstream.log" 2>&1 || fail "appstreamcli validate: $(cat "$work/appstream.log")"
else
  echo "note: appstreamcli is not installed (apt-get install appstream)"
fi

# The file type, as a file manager's GIO sees it from a scratch XDG_DATA_HOME: *.ans in any case
# and a SAUCE record are ANSI art; *.asc (PGP's) is not.
if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
  mime=$work/xdg/mime
  mkdir -p "$mime/packages" "$work/types"
  cp "$prefix/share/mime/packages/artscene-ansi.xml" "$mime/packages/"
  update-mime-database "$mime" >/dev/null 2>&1
  cp "$pack/NEON.ANS" "$work/types/lower.ans"
  cp "$pack/NEON.ANS" "$work/types/UPPER.ANS"
  cp "$pack/NEON.ANS" "$work/types/no-extension"
  printf -- '-----BEGIN PGP MESSAGE-----\n' >"$work/types/key.asc"
  for file in lower.ans:text/x-ansi UPPER.ANS:text/x-ansi no-extension:text/x-ansi key.asc:-; do
    name=${file%%:*} want=${file#*:}
    type=$(XDG_DATA_HOME=$work/xdg gio info -a standard::content-type "$work/types/$name" |
             sed -n 's/^ *standard::content-type: //p')
    if [ "$want" = - ]; then
      [ "$type" != text/x-ansi ] || fail "$name is taken for ANSI art"
    else
      [ "$type" = "$want" ] || fail "$name is $type, not $want"
    fi
  done
else
  echo "note: update-mime-database or gio is missing: the file type is not checked"
fi

# The thumbnailer, run as its entry says: a 4:3 picture of the size asked for; for an empty file,
# a FIFO or a file too large for art, no picture and status 1, at once.
thumbnail_exec=$(sed -n 's/^Exec=//p' "$prefix/share/thumbnailers/artscene.thumbnailer")
thumbnail() { local command=${thumbnail_exec//%s/$1}; command=${command//%i/$2}; ${command//%o/$3}; }
thumbnail 128 "$pack/NEON.ANS" "$work/neon.png" || fail "no thumbnail of NEON.ANS"
[ "$(od -An -tx1 -j 16 -N 8 "$work/neon.png" | tr -d ' \n')" = "0000008000000060" ] ||
  fail "the thumbnail of NEON.ANS is not 128x96"
: >"$work/empty.ans"
mkfifo "$work/fifo.ans"
head -c 5000000 /dev/zero >"$work/huge.ans"
for bad in empty.ans fifo.ans huge.ans; do
  status=0
  timeout 20 "${thumbnail_exec%% *}" -s 64 "$work/$bad" "$work/$bad.png" 2>/dev/null || status=$?
  [ "$status" = 1 ] && [ ! -e "$work/$bad.png" ] || fail "thumbnail of $bad: status $status"
done

# sauce_tail FILE: the file's last 129 bytes (0x1A and the record) as hex, with the record's
# file-size field (record bytes 90-93) blanked; sauce_size FILE: that field.
sauce_tail() { tail -c 129 "$1" | od -An -v -tx1 | tr -d ' \n' | sed -E 's/^(.{182}).{8}/\1xxxxxxxx/'; }
sauce_size() { tail -c 38 "$1" | head -c 4 | od -An -tu4 | tr -d ' '; }

if [[ " ${programs[*]} " == *" appform "* ]]; then
  installed=$prefix/bin/appform
  built=$build/appform/appform
  [ "$(tail -c 129 "$installed" | head -c 8 | od -An -tx1 | tr -d ' ')" = "1a53415543453030" ] ||
    fail "the stripped appform does not end with 0x1A and a SAUCE00 record"
  [ "$(sauce_size "$installed")" = "$(($(stat -c %s "$installed") - 129))" ] ||
    fail "the stripped appform's record gives the size $(sauce_size "$installed")"
  [ "$(sauce_tail "$installed")" = "$(sauce_tail "$built")" ] ||
    fail "the stripped appform's record differs from the built one's"
  [ "$(stat -c %s "$installed")" -lt "$(stat -c %s "$built")" ] || fail "appform was not stripped"

  # Unstripped through DESTDIR, as a distribution's package build installs: the built file itself.
  DESTDIR=$work/stage "$cmake" --install "$build" --prefix /usr >"$work/stage.log" 2>&1 ||
    fail "DESTDIR install: $(cat "$work/stage.log")"
  cmp -s "$built" "$work/stage/usr/bin/appform" || fail "the DESTDIR install changed appform"
fi

# Everything below runs the installed programs in a directory of their own, away from the trees.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
cd "$elsewhere"
export PATH="$prefix/bin:/usr/bin:/bin"

for program in "${programs[@]}"; do
  [ "$("$program" --version)" = "$program (artscene) $version" ] ||
    fail "$program --version: $("$program" --version 2>&1)"
done

# run NAME STATUS PROGRAM ARGUMENT...: the installed PROGRAM headless; stderr to NAME.err.
run() {
  local name=$1 expected=$2
  shift 2
  set +e
  "$@" 2>"$name.err"
  local status=$?
  set -e
  [ "$status" = "$expected" ] || fail "$name: exit status $status, not $expected: $(cat "$name.err")"
}

# saucetag first: artview then shows the title it wrote.
run_order=(saucetag appform artview hscplay appgen packview)
for program in "${programs[@]}"; do
  [[ " ${run_order[*]} " == *" $program "* ]] || fail "no headless run for $program"
done
for program in "${run_order[@]}"; do
  [[ " ${programs[*]} " == *" $program "* ]] || continue
  case $program in
    saucetag)
      mkdir -p art
      cp "$pack/OLDSKOOL.ANS" art/PIECE.ANS
      run saucetag 0 saucetag --replace --title="installed title" --author=tester --group=ours \
        --date=19961031 --datatype=1 --filetype=1 art/PIECE.ANS
      [ "$(tail -c 128 art/PIECE.ANS | head -c 20)" = "SAUCE00installed tit" ] ||
        fail "saucetag did not tag art/PIECE.ANS"
      ;;
    appform)
      keys="xZeus<Enter>"
      for ((i = 0; i < 17; i++)); do keys+="<Enter>"; done
      run appform 0 appform --display=none --keys="$keys" --text-dump=appform.txt
      [ "$(tr -d '\r' <plonkari.app | sed -n 2p)" = "Alias                 : Zeus" ] ||
        fail "appform: plonkari.app has no alias line: $(cat plonkari.app)"
      [ "$(wc -l <plonkari.app)" = 21 ] || fail "appform: plonkari.app is not 21 lines"
      grep -q "plonkari.app" appform.txt || fail "appform: no sending instructions on the screen"
      # Started from the menu: in the documents folder xdg-user-dir names, else at home.
      home=$work/home documents=$work/home
      mkdir -p "$home/Papers" "$work/config"
      if command -v xdg-user-dir >/dev/null; then
        echo 'XDG_DOCUMENTS_DIR="$HOME/Papers"' >"$work/config/user-dirs.dirs"
        documents=$home/Papers
      fi
      HOME=$home XDG_CONFIG_HOME=$work/config run in-documents 0 \
        "$prefix/libexec/artscene/in-documents" appform --display=none --keys="$keys"
      [ -f "$documents/plonkari.app" ] || fail "appform from the menu did not write $documents/plonkari.app"
      ;;
    artview)
      mkdir -p art
      [ -f art/PIECE.ANS ] || cp "$pack/OLDSKOOL.ANS" art/PIECE.ANS
      cp "$pack/NEON.ANS" art/
      (cd art && run ../artview 0 artview --display=none --keys="<wait 3000><dump ../artview.txt><Esc>")
      grep -q "PIECE.ANS" artview.txt && grep -q "NEON.ANS" artview.txt ||
        fail "artview: the list does not show the directory: $(cat artview.txt)"
      if [[ " ${programs[*]} " == *" saucetag "* ]]; then
        grep -q "PIECE.ANS .*installed title .*tester" artview.txt ||
          fail "artview: no SAUCE title and author for PIECE.ANS: $(cat artview.txt)"
      fi
      ;;
    hscplay)
      run hscplay 0 hscplay --display=none --seconds=2 --wav=song.wav "$song"
      [ "$(stat -c %s song.wav)" -ge $((44 + 2 * 44100 * 2)) ] || fail "hscplay: a short song.wav"
      [ -n "$(od -An -v -tx1 -j 44 song.wav | tr -d ' 0\n' | head -c 1)" ] || fail "hscplay: silence"
      ;;
    appgen)
      run appgen 250 appgen --display=none --keys="<wait 10000>" --text-dump=appgen.txt
      grep -q '[^[:space:]]' appgen.txt || fail "appgen: nothing on the screen"
      ;;
    packview)
      mkdir -p art
      cp "$pack/NEON.ANS" art/ 2>/dev/null || true
      (cd art && run ../packview 250 packview --display=none --keys="<wait 10000>" \
         --text-dump=../packview.txt)
      grep -q '[^[:space:]]' packview.txt || fail "packview: nothing on the screen"
      ;;
  esac
done
echo "installed and ran: ${programs[*]}"
