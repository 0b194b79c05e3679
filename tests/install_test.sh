#!/usr/bin/env bash
# Installs the built program into a temporary prefix, checks that every file a desktop needs is
# there, and validates the desktop entry and the AppStream metadata.
#   install_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

id=example.zelvorin.Zelvorin
status=0
for file in bin/zelvorin \
    share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg \
    share/icons/hicolor/48x48/apps/$id.png; do
    if [ ! -s "$prefix/$file" ]; then
        echo "FAIL: missing $file" >&2
        status=1
    fi
done
[ -x "$prefix/bin/zelvorin" ] || { echo "FAIL: bin/zelvorin is not executable" >&2; status=1; }
file -b "$prefix/share/icons/hicolor/48x48/apps/$id.png" | grep -q '48 x 48' ||
    { echo "FAIL: the PNG icon is not 48 x 48" >&2; status=1; }
# The entry starts the program as it is: no file or address is handed to it.
grep -q '^Exec=zelvorin$' "$prefix/share/applications/$id.desktop" ||
    { echo "FAIL: Exec passes arguments" >&2; status=1; }

desktop-file-validate "$prefix/share/applications/$id.desktop" || status=1
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || status=1

[ "$status" -eq 0 ] && echo "PASS: installed files are complete and valid"
exit "$status"
