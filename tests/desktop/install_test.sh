#!/usr/bin/env bash
# Installs the built program into a temporary prefix, checks that every file a desktop needs is
# there, validates the desktop entry and the AppStream metadata, and checks that the desktop's MIME
# database names a saved reading's type and the program that opens it. Then builds the Debian
# packages from the source tree as scripts/package does, has lintian check them, installs the
# program's package with dpkg into a root of its own and checks what it put there: the same files
# as the install step, with Debian's copyright and changelog.
#   install_test.sh BUILD_FOLDER SOURCE_FOLDER
set -euo pipefail
build=$1
source_root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
# What the install step gave, as the package must hold it under /usr (the manual page compressed).
(cd "$prefix" && find . -type f | sed 's#^\.#/usr#; s#/man1/zelvorin\.1$#/man1/zelvorin.1.gz#') >"$work/expected"

id=example.zelvorin.zelvorin
status=0
for file in bin/zelvorin lib/zelvorin/printing.so \
    share/applications/$id.desktop \
    share/dbus-1/services/$id.service \
    share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg \
    share/icons/hicolor/48x48/apps/$id.png \
    share/mime/packages/$id.xml \
    share/man/man1/zelvorin.1; do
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

# --- The Debian packages ----------------------------------------------------------------------

packages=$build/package
"$source_root/scripts/package" --debian "$packages" >"$work/package.log" 2>&1 ||
    { tail -n 40 "$work/package.log" >&2; echo "FAIL: scripts/package" >&2; exit 1; }
package=$(echo "$packages"/zelvorin_*_*.deb)
debug_package=$(echo "$packages"/zelvorin-dbgsym_*_*.deb)
[ -f "$package" ] && [ -f "$debug_package" ] ||
    { echo "FAIL: scripts/package made $(ls "$packages")" >&2; exit 1; }

# Both packages, the source package and the build's record: lintian names nothing, pedantic and
# experimental tags included.
lintian -E --pedantic "$packages"/zelvorin_*_*.changes >"$work/lintian.log" 2>"$work/lintian.err" || true
if [ -s "$work/lintian.log" ] || grep -v 'running with root privileges' "$work/lintian.err" >&2; then
    cat "$work/lintian.log" >&2
    echo "FAIL: lintian names the packages" >&2
    status=1
fi

# The dependencies: the libraries the binaries link, found by dh_shlibdeps (the print module's
# included), and the SVG plugins, which are loaded, not linked.
depends=$(dpkg-deb -f "$package" Depends)
for needed in libqt6widgets6 libqt6printsupport6 libcups2 libqt6svg6; do
    grep -qw "$needed" <<<"$depends" || { echo "FAIL: the package does not depend on $needed: $depends" >&2; status=1; }
done
dpkg-deb -f "$package" Recommends | grep -qw qt6-wayland ||
    { echo "FAIL: the package does not recommend the Qt Wayland plugin" >&2; status=1; }

# Installed by dpkg into a root of the test's own (no maintainer script runs, the system's
# package database is not touched): the files the install step gave, the manual page compressed,
# and Debian's copyright and changelog; nothing else.
root=$work/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
: >"$root/var/lib/dpkg/status"
dpkg_here=(dpkg --root="$root" --log=/dev/null --force-not-root --force-script-chrootless --force-depends)
"${dpkg_here[@]}" --install "$package" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; echo "FAIL: dpkg did not install $(basename "$package")" >&2; exit 1; }
printf '%s\n' /usr/share/doc/zelvorin/copyright /usr/share/doc/zelvorin/changelog.gz >>"$work/expected"
sort -o "$work/expected" "$work/expected"
(cd "$root" && find ./usr -type f | sed 's#^\.##' | sort) >"$work/installed"
if ! diff -u "$work/expected" "$work/installed" >&2; then
    echo "FAIL: the package installs other files than the install step (- missing, + more)" >&2
    status=1
fi
bash "$source_root/tests/links_test.sh" "$root/usr/bin/zelvorin" "$root/usr/lib/zelvorin/printing.so" || status=1
# Built as Debian builds: hardened, stripped, with the debugging symbols of both binaries in
# the -dbgsym package under their build ids. (Only the program calls a string or memory function
# that _FORTIFY_SOURCE checks.)
dpkg-deb -c "$debug_package" >"$work/debug-files"
for binary in usr/bin/zelvorin usr/lib/zelvorin/printing.so; do
    elf=$root/$binary
    headers=$(readelf -lW "$elf")
    dynamic=$(readelf -dW "$elf")
    symbols=$(readelf -sW --dyn-syms "$elf")
    sections=$(readelf -SW "$elf")
    grep -q GNU_RELRO <<<"$headers" || { echo "FAIL: /$binary has no read-only relocations" >&2; status=1; }
    grep -q BIND_NOW <<<"$dynamic" || { echo "FAIL: /$binary is not bound at start" >&2; status=1; }
    grep -q ' __stack_chk_fail@' <<<"$symbols" || { echo "FAIL: /$binary has no guarded stack" >&2; status=1; }
    grep -qE '\.debug_info|\.symtab' <<<"$sections" && { echo "FAIL: /$binary is not stripped" >&2; status=1; }
    build_id=$(readelf -nW "$elf" | sed -n 's/.*Build ID: *//p')
    grep -q "/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug$" "$work/debug-files" ||
        { echo "FAIL: the -dbgsym package holds no symbols for /$binary (build id $build_id)" >&2; status=1; }
done
readelf -sW --dyn-syms "$root/usr/bin/zelvorin" >"$work/program-symbols"
grep -qE ' __[a-z]+_chk@' <(grep -v __stack_chk "$work/program-symbols") ||
    { echo "FAIL: the program calls no checked string or memory function" >&2; status=1; }
readelf -hW "$root/usr/bin/zelvorin" >"$work/program-header"
grep -q 'DYN (Position-Independent Executable' "$work/program-header" ||
    { echo "FAIL: the program is not position-independent" >&2; status=1; }
"${dpkg_here[@]}" --purge zelvorin >>"$work/dpkg.log" 2>&1 || { echo "FAIL: dpkg did not remove the package" >&2; status=1; }
[ -z "$(find "$root" -path "$root/var" -prune -o -type f -print)" ] ||
    { echo "FAIL: removing the package left files behind" >&2; status=1; }

[ "$status" -eq 0 ] && echo "PASS: installed files are complete and valid, the packages are lintian-clean and install the same files"
exit "$status"
