#!/usr/bin/env bash
# The Debian package, as a user gets it: cpack makes artscene_<version>_amd64.deb with its library
# dependencies computed; lintian finds no error in it; unpacked into a scratch root (dpkg -x) it
# holds the programs, compressed manual pages, copyright and changelog, the desktop's files, and
# an appform that still ends with its SAUCE record; every program runs headless from there, the
# viewers on host paths (an absolute one with blanks, a folder).
# Usage: deb_e2e.sh CPACK BUILD_DIR WORKDIR VERSION SAMPLE_PACK SONG
set -euo pipefail
cpack=$1 build=$(realpath "$2") work=$3 version=$4 pack=$(realpath "$5") song=$(realpath "$6")
rm -rf "$work" && mkdir -p "$work"
work=$(realpath "$work")

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)"; exit 77; }
done

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
deb=$work/out/artscene_${version}_amd64.deb
[ -f "$deb" ] || fail "no $deb: $(ls "$work/out")"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2 libpng libadplug; do
  [[ $depends == *"$library"* ]] || fail "Depends does not name $library: $depends"
done

lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian: $(cat "$work/lintian.log")"
# Only its tags count (not its note about running as root).
if grep -q '^[EWI]: ' "$work/lintian.log"; then
  echo "lintian's remarks:"
  grep '^[EWI]: ' "$work/lintian.log"
fi

root=$work/root
dpkg -x "$deb" "$root"
usr=$root/usr
for file in bin/artview bin/packview bin/appgen bin/appform bin/hscplay bin/saucetag \
  share/man/man1/artview.1.gz share/doc/artscene/copyright share/doc/artscene/changelog.gz \
  share/applications/org.artscene.artview.desktop share/mime/packages/artscene-ansi.xml \
  share/thumbnailers/artscene.thumbnailer share/metainfo/org.artscene.artview.metainfo.xml \
  share/icons/hicolor/256x256/apps/org.artscene.packview.png libexec/artscene/artscene-thumbnailer; do
  [ -f "$usr/$file" ] || fail "the package has no /usr/$file"
done
grep -q "^Exec=/usr/bin/artview %f\$" "$usr/share/applications/org.artscene.artview.desktop" ||
  fail "artview's entry does not run /usr/bin/artview"
[ "$(tail -c 128 "$usr/bin/appform" | head -c 7)" = SAUCE00 ] ||
  fail "the packaged appform lost its SAUCE record"

# run NAME STATUS PROGRAM ARGUMENT...: stderr to NAME.err.
run() {
  local name=$1 expected=$2
  shift 2
  set +e
  "$@" 2>"$work/$name.err"
  local status=$?
  set -e
  [ "$status" = "$expected" ] || fail "$name: exit status $status, not $expected: $(cat "$work/$name.err")"
}
mkdir -p "$work/elsewhere" "$work/Art Packs/deep folder"
cd "$work/elsewhere"
export PATH="$usr/bin:/usr/bin:/bin"
for program in artview packview appgen appform hscplay saucetag; do
  [ "$("$program" --version)" = "$program (artscene) $version" ] || fail "$program --version"
done
cp "$pack/NEON.ANS" "$work/Art Packs/deep folder/neon sign.ans"
cp "$pack/ZULLOGO.ANS" "$work/Art Packs/deep folder/"
run saucetag 0 saucetag --replace --title="packaged" --author=tester --group=ours --date=19961031 \
  --datatype=1 --filetype=1 "$work/Art Packs/deep folder/ZULLOGO.ANS"

# artview on an absolute path with blanks: the art itself, shown at once.
run artview 250 artview --display=none --keys="<wait 2000>" --text-dump=artview.txt \
  "$work/Art Packs/deep folder/neon sign.ans"
grep -q "h o u r s\|hours" artview.txt || fail "artview did not show neon sign.ans: $(cat artview.txt)"
# packview on the folder: its list, with the title saucetag wrote.
run packview 250 packview --display=none --keys="<wait 9000><Enter><wait 2000>" \
  --text-dump=packview.txt "$work/Art Packs/deep folder"
grep -q "NEONSI~1.ANS" packview.txt && grep -q "packaged" packview.txt ||
  fail "packview did not list the folder: $(cat packview.txt)"

keys="xZeus<Enter>"
for ((i = 0; i < 17; i++)); do keys+="<Enter>"; done
run appform 0 appform --display=none --keys="$keys"
[ -f plonkari.app ] || fail "appform wrote no plonkari.app"
run appgen 250 appgen --display=none --keys="<wait 10000>" --text-dump=appgen.txt
grep -q '[^[:space:]]' appgen.txt || fail "appgen: nothing on the screen"
run hscplay 0 hscplay --display=none --seconds=1 --wav=song.wav "$song"
[ "$(stat -c %s song.wav)" -ge $((44 + 44100 * 2)) ] || fail "hscplay: a short song.wav"
run thumbnailer 0 "$usr/libexec/artscene/artscene-thumbnailer" -s 64 \
  "$work/Art Packs/deep folder/neon sign.ans" thumb.png
[ -s thumb.png ] || fail "no thumbnail"
echo "packaged, linted, unpacked and ran: $(basename "$deb")"
