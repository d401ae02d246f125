#!/usr/bin/env bash
# Installs every missing Debian package the build needs, then configures and builds.
# Usage: scripts/setup.sh [preset]   (default preset: "default"; "sanitize" for ASan + UBSan and
# the fuzz targets, with clang)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
          zlib1g-dev
          # terminfo, read through the ncurses library, for the terminal's colours and cursor
          libncurses-dev
          # --record writes animated GIFs with giflib; the tests read them back with it
          libgif-dev
          # archives shown as folders (libarchive), and the archivers that make the test archives
          libarchive-dev 7zip
          # the music kit: AdPlug's HSC replayer and OPL emulators
          libadplug-dev libbinio-dev
          # the sample art pack is drawn by a script (tools/make_pack.py), remade in the tests
          python3
          # the manual pages are checked with groff and with man -l, which renders them through it
          groff-base man-db
          # the sanitizer build is made with clang and carries the libFuzzer targets
          clang libclang-rt-14-dev
          # the window and the terminal front ends, and their end-to-end checks
          libsdl2-dev libx11-dev xvfb xauth x11-apps xdotool imagemagick tmux
          # the desktop's files are checked, and the Debian package is built, linted and unpacked
          desktop-file-utils appstream shared-mime-info libglib2.0-bin xdg-user-dirs dpkg-dev
          lintian
          # setxkbmap: the window typed into under German and French keyboard layouts
          x11-xkb-utils)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

preset="${1:-default}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
