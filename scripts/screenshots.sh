#!/usr/bin/env bash
# Remakes the README's pictures, docs/screens/*.png, and its animations, docs/screens/*.gif: each
# program run headless with a key script up to a characteristic moment (a picture) or through one
# (an animation, recorded with --record). Headless runs are deterministic, so the same programs
# give the same pictures. A program that is not built is skipped with a note.
# Usage: scripts/screenshots.sh [-B BUILD_DIR] [-o OUT_DIR] [PICTURE...]
#   BUILD_DIR defaults to build, OUT_DIR to docs/screens; PICTURE is a name below (appgen-menu,
#   appform-form, artview-list, artview-preview, packview-main, appgen-intro, packview-glide,
#   artview-scroll); without one, all are made.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=build
out=$root/docs/screens
while [ "${1:-}" = "-B" ] || [ "${1:-}" = "-o" ]; do
  if [ "$1" = "-B" ]; then build=$2; else out=$2; fi
  shift 2
done
build=$(realpath "$build")
mkdir -p "$out"
out=$(realpath "$out")
pack=$root/examples/pack
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# shoot PICTURE PROGRAM DIR KEYS [OPTION...]: runs PROGRAM headless in DIR with the key script
# KEYS, which ends with a <wait>, and writes the display at its end to docs/screens/PICTURE.png.
shoot() {
  local picture=$1 program=$2 dir=$3 keys=$4
  shift 4
  if [ ${#wanted[@]} -gt 0 ] && [[ " ${wanted[*]} " != *" $picture "* ]]; then return; fi
  local binary=$build/$program
  if [ ! -x "$binary" ]; then
    echo "skipped $picture: $binary is not built"
    return
  fi
  local status=0
  (cd "$dir" && "$binary" --display=none --max-seconds=120 "$@" --keys="$keys" \
     --screenshot="$out/$picture.png" 2>"$scratch/$picture.err") || status=$?
  if [ "$status" != 250 ]; then
    echo "$picture: $program ended with status $status, not at the end of its script:" >&2
    cat "$scratch/$picture.err" >&2
    exit 1
  fi
  echo "made $out/$picture.png ($(stat -c %s "$out/$picture.png") bytes)"
}

# animate ANIMATION FILE_NUMBER PROGRAM DIR KEYS [OPTION...]: runs PROGRAM headless in DIR with
# --record and the key script KEYS (ending with a <wait>), and keeps the FILE_NUMBER-th file it
# wrote (2: what came after the first change of mode) as docs/screens/ANIMATION.gif, which must
# stay under 3 MB.
animate() {
  local animation=$1 number=$2 program=$3 dir=$4 keys=$5
  shift 5
  if [ ${#wanted[@]} -gt 0 ] && [[ " ${wanted[*]} " != *" $animation "* ]]; then return; fi
  local binary=$build/$program
  if [ ! -x "$binary" ]; then
    echo "skipped $animation: $binary is not built"
    return
  fi
  local status=0 recorded=$scratch/$animation.gif
  [ "$number" -gt 1 ] && recorded=$scratch/$animation-$number.gif
  (cd "$dir" && "$binary" --display=none --max-seconds=120 "$@" --keys="$keys" \
     --record="$scratch/$animation.gif" 2>"$scratch/$animation.err") || status=$?
  if [ "$status" != 250 ] || [ ! -f "$recorded" ]; then
    echo "$animation: $program ended with status $status, not at the end of its script:" >&2
    cat "$scratch/$animation.err" >&2
    exit 1
  fi
  local bytes
  bytes=$(stat -c %s "$recorded")
  if [ "$bytes" -ge 3000000 ]; then
    echo "$animation: $bytes bytes, over 3 MB" >&2
    exit 1
  fi
  mv "$recorded" "$out/$animation.gif"
  echo "made $out/$animation.gif ($bytes bytes)"
}

wanted=("$@")

# appgen: past the intro's anykey prompt (the logo's drop and the banners take about 9 s), the
# position menu has dropped in (about 6 s) with "artist" lit.
shoot appgen-menu appgen/appgen "$scratch" "<wait 12000>x<wait 9000>"

# appform: the first form page, three answers typed, the cursor in the fourth field.
shoot appform-form appform/appform "$scratch" "x<wait 1500>Zeus<Enter>Jon Doe<Enter>17<Enter><wait 500>"

# artview: the sample pack's list (C: is the pack, so no host path shows), the bar on a drawing.
shoot artview-list artview/artview "$pack" "<wait 2500><Down><Down><Down><wait 500>" "--drive=C:$pack"

# artview: SEADIVE.ANS, shades and all, previewed in 320x200: F2 narrows the list to it.
shoot artview-preview artview/artview "$pack" "<wait 2500><F2>SE*.*<Enter><Down><F3><Enter><wait 3000>" \
  "--drive=C:$pack"

# packview: the main screen after the start-up show, with the hit_a_key prompt shimmering.
shoot packview-main packview/packview "$pack" "<wait 9000>" "--drive=C:$pack"

# appgen's intro: the logo's drop and bounces, the banners, the anykey prompt, then the position
# menu dropping in.
# C: is the scratch folder, so the DOS prompt of the first frames shows no host path.
animate appgen-intro 1 appgen/appgen "$scratch" "<wait 12000>x<wait 6000>" "--drive=C:$scratch"

# packview on SEADIVE.ANS: the start-up show, the drawing gliding down to its end and back, then
# Down three times: a push with momentum.
animate packview-glide 1 packview/packview "$pack" "x<wait 7000><Down><Down><Down><wait 3000>" \
  "--drive=C:$pack" SEADIVE.ANS

# artview's F3 preview of SEADIVE.ANS in 320x200 (the second file: the list before it is text
# mode), scrolled down with Down and back with Up.
animate artview-scroll 2 artview/artview "$pack" \
  "<wait 2500><F2>SE*.*<Enter><Down><F3><Enter><wait 1000>\
<Down><wait 150><Down><wait 150><Down><wait 150><Down><wait 150><Down><wait 150><Down><wait 1000>\
<Up><wait 150><Up><wait 150><Up><wait 150><Up><wait 150><Up><wait 150><Up><wait 1500>" "--drive=C:$pack"
