#!/usr/bin/env bash
# Installs the built program into a temporary prefix, checks that every file a desktop needs is
# there, validates the desktop entry and the AppStream metadata, checks that the desktop's MIME
# database names a saved reading's type and the program that opens it, and has lintian check the
# Debian package made from the same build.
#   install_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null

id=example.zelvorin.zelvorin
status=0
for file in bin/zelvorin lib/zelvorin/printing.so \
    share/applications/$id.desktop \
    share/dbus-1/services/$id.service \
    share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg \
    share/icons/hicolor/48x48/apps/$id.png \
    share/mime/packages/$id.xml \
    share/man/man1/zelvorin.1.gz \
    share/doc/zelvorin/copyright \
    share/doc/zelvorin/changelog.gz; do
    if [ ! -s "$prefix/$file" ]; then
        echo "FAIL: missing $file" >&2
        status=1
    fi
done
[ -x "$prefix/bin/zelvorin" ] || { echo "FAIL: bin/zelvorin is not executable" >&2; status=1; }
file -b "$prefix/share/icons/hicolor/48x48/apps/$id.png" | grep -q '48 x 48' ||
    { echo "FAIL: the PNG icon is not 48 x 48" >&2; status=1; }
# The entry hands the program one file, a saved reading.
grep -q '^Exec=zelvorin %f$' "$prefix/share/applications/$id.desktop" ||
    { echo "FAIL: Exec does not hand over the one file" >&2; status=1; }

# A copy that runs takes files on the session bus under the entry's name; with none running, the
# bus starts the installed program by its full path.
grep -qx 'DBusActivatable=true' "$prefix/share/applications/$id.desktop" ||
    { echo "FAIL: the entry does not say that the bus starts the program" >&2; status=1; }
printf '[D-BUS Service]\nName=%s\nExec=%s --gapplication-service\n' "$id" "$prefix/bin/zelvorin" |
    cmp -s - <(grep -v '^#' "$prefix/share/dbus-1/services/$id.service") ||
    { echo "FAIL: the bus's service file does not start $prefix/bin/zelvorin as $id" >&2; status=1; }

desktop-file-validate "$prefix/share/applications/$id.desktop" || status=1
# Pedantic: appstreamcli passes what it only calls pedantic, so its lines are read.
appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$id.metainfo.xml" |
    tee "$work/appstream.log" || status=1
if grep -qE '^[EWP]: ' "$work/appstream.log"; then
    echo "FAIL: appstreamcli finds faults in the AppStream metadata" >&2
    status=1
fi

# The desktop's MIME database, built from the installed package file, knows a saved reading, its
# icon, and the program that opens it.
update-mime-database "$prefix/share/mime"
update-desktop-database "$prefix/share/applications"
printf 'x\r\n' >"$work/ann.zvn"
export XDG_DATA_HOME=$prefix/share XDG_DATA_DIRS=$prefix/share:/usr/share
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
type=$(xdg-mime query filetype "$work/ann.zvn")
[ "$type" = application/x-zelvorin-reading ] ||
    { echo "FAIL: xdg-mime names the type of a .zvn file '$type'" >&2; status=1; }
handler=$(xdg-mime query default application/x-zelvorin-reading)
[ "$handler" = "$id.desktop" ] ||
    { echo "FAIL: xdg-mime names '$handler' to open a saved reading" >&2; status=1; }
grep -q "<icon name=\"$id\"/>" "$prefix/share/mime/application/x-zelvorin-reading.xml" ||
    { echo "FAIL: the saved reading's type has not the program's icon" >&2; status=1; }

# The Debian package of this build: no lintian error or warning. Info tags are shown, not failed.
cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
package=$(echo "$work"/package/zelvorin_*.deb)
lintian -E --pedantic --display-info "$package" 2>/dev/null | tee "$work/lintian.log"
if grep -qE '^[EW]: ' "$work/lintian.log"; then
    echo "FAIL: lintian reports errors or warnings on $(basename "$package")" >&2
    status=1
fi
dpkg-deb -f "$package" Recommends | grep -qw qt6-wayland ||
    { echo "FAIL: the package does not recommend the Qt Wayland plugin" >&2; status=1; }

[ "$status" -eq 0 ] && echo "PASS: installed files are complete and valid, the package is lintian-clean"
exit "$status"
