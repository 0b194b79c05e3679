#!/bin/sh
# Gives windows_files_test a small drive of its own for its full-drive row: a tmpfs of 256 KiB,
# mounted as root and given a free drive letter in the Wine prefix, both gone again afterwards.
# Without root the test runs without it, and the row says why it skips.
# usage: windows_files_full_drive.sh WINE_RUN PREFIX DLL_FOLDER... -- PROGRAM [ARGUMENT...]
set -eu
if [ "$(id -u)" != 0 ]; then
    exec "$@"
fi
prefix=$2
mkdir -p "$prefix/dosdevices"
letter=
for candidate in y x w v u t; do
    if [ ! -e "$prefix/dosdevices/$candidate:" ] && [ ! -L "$prefix/dosdevices/$candidate:" ]; then
        letter=$candidate
        break
    fi
done
[ -n "$letter" ] || { echo "no free drive letter in $prefix/dosdevices" >&2; exit 1; }
drive=$(mktemp -d)
cleanup() {
    rm -f "$prefix/dosdevices/$letter:"
    umount "$drive" 2>/dev/null || true
    rmdir "$drive"
}
trap cleanup EXIT INT TERM
mount -t tmpfs -o size=256k,mode=0755 zelvorin-small-drive "$drive"
ln -s "$drive" "$prefix/dosdevices/$letter:"
status=0
ZELVORIN_SMALL_DRIVE="$(echo "$letter" | tr a-z A-Z):" "$@" || status=$?
exit $status
