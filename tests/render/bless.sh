#!/bin/sh
# Makes the actual images of failed render comparisons the new reference images.
# Usage: tests/render/bless.sh BUILD_DIR [NAME...]
# Without names, every image left in BUILD_DIR/render-failures is blessed. Look at each
# actual.png (and diff.png) before blessing it.
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [NAME...]" >&2
    exit 2
fi
build=$1
shift
failures="$build/render-failures"
golden="$(cd "$(dirname "$0")" && pwd)/golden"
if [ $# -eq 0 ]; then
    [ -d "$failures" ] || { echo "nothing to bless: no $failures" >&2; exit 1; }
    set -- $(ls "$failures")
    [ $# -gt 0 ] || { echo "nothing to bless in $failures" >&2; exit 1; }
fi
for name in "$@"; do
    actual="$failures/$name/actual.png"
    [ -f "$actual" ] || { echo "no $actual" >&2; exit 1; }
    cp "$actual" "$golden/$name.png"
    echo "blessed $golden/$name.png"
done
