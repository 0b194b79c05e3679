#!/usr/bin/env bash
# What a start does not need, it does not load: the program needs neither Qt's print support nor
# the print server's library (printing loads them, through the print module, which lies where
# the program looks for it, in lib/zelvorin/ beside the program's folder), nor the SVG library
# (Qt's SVG plugins load it when an SVG picture is drawn). Neither binary has a run path.
#   links_test.sh PATH_TO_ZELVORIN PATH_TO_PRINT_MODULE
set -euo pipefail
program=$1
module=$2
status=0
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "FAIL: readelf names no library that $program needs" >&2; exit 1; }
for library in libQt6PrintSupport libcups libQt6Svg; do
    if grep -q "^$library\." <<<"$needed"; then
        echo "FAIL: the program needs $library at start:" $needed >&2
        status=1
    fi
done
expected=$(dirname "$program")/../lib/zelvorin/$(basename "$module")
[ "$expected" -ef "$module" ] ||
    { echo "FAIL: the print module is $module, but the program looks for $expected" >&2; status=1; }
# The services load the module lazily bound: a symbol it lacks fails the load (and not a print
# halfway) only because the module asks to be bound at once.
readelf -d "$module" | grep -q 'FLAGS_1.*NOW' ||
    { echo "FAIL: the print module is not linked to be bound at once (-z now)" >&2; status=1; }
# A run path with an empty entry (or ".") looks for libraries in whatever folder the program is
# started from; neither binary needs a run path at all.
for binary in "$program" "$module"; do
    runpath=$(readelf -d "$binary" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
    if [ -n "$runpath" ]; then
        echo "FAIL: $binary has the run path '$runpath'" >&2
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "PASS: the program links no print support and no SVG library, finds its print module, and has no run path"
exit "$status"
