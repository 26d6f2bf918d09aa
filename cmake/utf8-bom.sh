#!/bin/sh
# utf8-bom.sh SOURCE TARGET: the UTF-8 text SOURCE written to TARGET with a
# byte-order mark in front (one only, if SOURCE has one already), every other
# byte as it is.
set -e
mkdir -p "$(dirname "$2")"
{ printf '\357\273\277'; sed '1s/^\xEF\xBB\xBF//' "$1"; } > "$2.part"
mv "$2.part" "$2"
