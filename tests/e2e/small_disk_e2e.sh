#!/usr/bin/env bash
# A save on a real disk that fills up: appform answers a full form on an 8 KB file system that
# holds an earlier plonkari.app and a file filling the rest. The run ends with error 101, the
# earlier file stays whole and no half-written file is left. Needs the right to mount a tmpfs;
# skips (77) without it.
# Usage: small_disk_e2e.sh APPFORM WORKDIR
set -euo pipefail
appform=$(realpath "$1")
work=$2
rm -rf "$work" && mkdir -p "$work/disk"
fail() { echo "FAIL: $*" >&2; exit 1; }
mount -t tmpfs -o size=8k,nr_inodes=16 tmpfs "$work/disk" 2>/dev/null || { echo "no mount rights"; exit 77; }
trap 'umount "$work/disk"' EXIT

printf 'earlier answers\r\n' >"$work/disk/plonkari.app"
head -c 4096 /dev/zero >"$work/disk/filler" 2>/dev/null || true
set +e
(cd "$work/disk" && "$appform" --display=none --max-seconds=600 \
   --keys="<Enter>$(printf '<Enter>%.0s' $(seq 18))" 2>"$work/run.err")
status=$?
set -e
[ "$status" = 101 ] || fail "exit status $status, not 101: $(cat "$work/run.err")"
[ "$(cat "$work/disk/plonkari.app")" = "$(printf 'earlier answers\r\n')" ] || fail "the old file changed"
[ "$(ls -A "$work/disk" | sort | tr '\n' ' ')" = "filler plonkari.app " ] ||
  fail "files left behind: $(ls -A "$work/disk")"
echo "small disk end-to-end: ok"
