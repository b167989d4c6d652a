#!/bin/sh
# Makes the actual bubble pictures of failed comparisons the new references.
# Usage: tests/lang/bless.sh BUILD_DIR [LANG/bubbleN...]
# Without names, every picture left in BUILD_DIR/lang-failures is blessed. Look at each
# actual.png before blessing it.
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [LANG/bubbleN...]" >&2
    exit 2
fi
failures="$1/lang-failures"
shift
golden="$(cd "$(dirname "$0")" && pwd)/golden"
if [ $# -eq 0 ]; then
    [ -d "$failures" ] || { echo "nothing to bless: no $failures" >&2; exit 1; }
    set -- $(cd "$failures" && ls -d */bubble*)
fi
for name in "$@"; do
    actual="$failures/$name/actual.png"
    [ -f "$actual" ] || { echo "no $actual" >&2; exit 1; }
    mkdir -p "$golden/$(dirname "$name")"
    cp "$actual" "$golden/$name.png"
    echo "blessed $golden/$name.png"
done
