#!/usr/bin/env bash
# The sample pack remade from its sources is byte for byte the committed one.
# Usage: pack_unchanged.sh SAUCETAG REPO WORKDIR
set -euo pipefail
rm -rf "$3" && mkdir -p "$3"
"$2/examples/make_pack.sh" "$1" "$3/pack"
diff -r "$2/examples/pack" "$3/pack" || { echo "FAIL: examples/pack differs from its sources" >&2; exit 1; }
echo "sample pack: unchanged"
