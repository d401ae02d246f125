#!/usr/bin/env bash
# The manual pages: each renders without a single groff warning (as `man -l` shows it), has the
# sections a user looks for, names the project's version, and documents every option the programs
# list in their --help; the README's table of platform options lists every one of them too.
# Usage: man_pages.sh MAN_DIR VERSION PLATFORM_PROGRAM SAUCETAG HSCPLAY README
#   PLATFORM_PROGRAM: any program on the emulated PC, whose --help lists the platform options.
set -euo pipefail
man_dir=$1 version=$2 platform_program=$3 saucetag=$4 hscplay=$5 readme=$6

fail() { echo "FAIL: $*" >&2; exit 1; }
command -v groff >/dev/null || { echo "groff is not installed (apt-get install groff-base)"; exit 77; }

# rendered PAGE: the page as plain text, hyphens and minus signs as "-".
rendered() { groff -man -Tutf8 -P-cbou "$1" 2>/dev/null | sed 's/\xe2\x88\x92/-/g; s/\xe2\x80\x90/-/g'; }

# options_of TEXT: every --option (with its =VALUE) that TEXT names, one per line.
options_of() { grep -oE -- '--[a-z0-9-]+(=[A-Za-z.:]+)?' <<<"$1" | sort -u; }

platform_options=$(options_of "$("$platform_program" --help)")
[ "$(wc -l <<<"$platform_options")" -ge 15 ] || fail "--help lists too few options: $platform_options"

# The README's table: one row per option ("| `--keys=SCRIPT` / `--keys-file=FILE` | ..."), --help
# and --version told in its text.
readme_table=$(grep -E '^\| `--' "$readme" | cut -d'|' -f2)
while read -r option; do
  case ${option%%=*} in --help | --version) continue ;; esac
  grep -qF -- "\`${option%%=*}" <<<"$readme_table" || fail "the README's option table lacks $option"
done <<<"$platform_options"

for program in appgen appform artview packview hscplay saucetag; do
  page=$man_dir/$program.1
  [ -f "$page" ] || fail "no manual page $page"
  warnings=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$program.1: groff warns: $warnings"
  if command -v man >/dev/null; then
    # Only groff's complaints count here, not man's own about the machine (its locale, caches).
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null |
                 grep -iE "warning|error" || true)
    [ -z "$warnings" ] || fail "$program.1: man -l warns: $warnings"
  fi
  grep -q "^\.TH ${program^^} 1 .*\"artscene $version\"" "$page" || fail "$program.1: .TH line"

  text=$(rendered "$page")
  sections=(NAME SYNOPSIS DESCRIPTION "EXIT STATUS" FILES EXAMPLES "SEE ALSO")
  [ "$program" = saucetag ] || sections+=("PLATFORM OPTIONS" KEYS "KEY SCRIPTS")
  for section in "${sections[@]}"; do
    grep -q "^$section\$" <<<"$text" || fail "$program.1: no section $section"
  done
  grep -q "^       $program - " <<<"$text" || fail "$program.1: the NAME line is not '$program - ...'"

  case $program in
    saucetag) options=$(options_of "$("$saucetag" --help)") ;;
    hscplay) options=$(printf '%s\n%s\n' "$platform_options" \
                         "$(options_of "$("$hscplay" --help | head -2)")") ;;
    *) options=$platform_options ;;
  esac
  while read -r option; do
    # An option shown with a value is documented under any value name: --keys=SCRIPT.
    grep -qF -- "${option%%=*}" <<<"$text" || fail "$program.1 does not document $option"
    case $option in
      --display=* | --fault=* | --aspect=*) grep -qF -- "$option" <<<"$text" ||
                                              fail "$program.1 does not document $option" ;;
    esac
  done <<<"$options"
done
echo "6 manual pages render cleanly and document every option"
