#!/usr/bin/env bash
# The sample packs remade from their sources are byte for byte the committed ones: the folder
# examples/pack and the zipped examples/ZUL0397.ZIP.
# Usage: pack_unchanged.sh SAUCETAG REPO WORKDIR
set -euo pipefail
rm -rf "$3" && mkdir -p "$3"
"$2/examples/make_pack.sh" "$1" "$3/pack"
diff -r "$2/examples/pack" "$3/pack" || { echo "FAIL: examples/pack differs from its sources" >&2; exit 1; }
"$2/examples/make_zip_pack.sh" "$1" "$3/ZUL0397.ZIP"
cmp "$2/examples/ZUL0397.ZIP" "$3/ZUL0397.ZIP" ||
  { echo "FAIL: examples/ZUL0397.ZIP differs from its sources" >&2; exit 1; }
echo "sample packs: unchanged"
