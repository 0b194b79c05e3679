#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine in a prefix of the test's own: made from
# the build tree (dist/windows/make-installer), installed without a window (/S), its files, its
# Start-menu entry and the .zvn association checked; a saved reading whose name holds a space
# opened through the association (wine start, as a double-click does), which must start the
# installed program with that file; then uninstalled without a window, after which no file, entry
# or key of the installer's may be left. Each wait is bounded (120 s for an install, an uninstall
# or a prefix's start, 60 s for the program to appear).
#   windows_installer_test.sh BUILD SOURCE
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
if ! command -v makensis >/dev/null; then
    echo "SKIP: makensis (Debian package nsis) is not installed"
    exit 77
fi

work=$(mktemp -d)
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
program_pid=
cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# A registry value's data, or nothing when the key or value is missing.
reg_value() {
    local name=("/ve")
    [ $# -gt 1 ] && name=(/v "$2")
    wine reg query "$1" "${name[@]}" 2>/dev/null | tr -d '\r' | sed -n 's/^.*REG_[A-Z_]*[[:space:]]*//p'
}
reg_exists() { wine reg query "$1" >/dev/null 2>&1; }
# Everything in drive C: that neither Wine's own work nor a temporary folder explains.
files_of_prefix() {
    (cd "$WINEPREFIX/drive_c" && find . -mindepth 1 | grep -v -i -e '/temp\(/\|$\)' | sort)
}

started=$SECONDS
"$source/dist/windows/make-installer" "$build" "$work/stage" "$work/zelvorin-setup.exe" >/dev/null
echo "installer: $(stat -c %s "$work/zelvorin-setup.exe") bytes, made in $((SECONDS - started)) s"

timeout 120 wineboot -i >/dev/null 2>&1
timeout 120 wineserver -w
files_of_prefix >"$work/before"

started=$SECONDS
timeout 120 wine "$work/zelvorin-setup.exe" /S
timeout 120 wineserver -w
echo "installed in $((SECONDS - started)) s"
installed="$WINEPREFIX/drive_c/Program Files/Zelvorin"
(cd "$work/stage" && find . -type f) | while read -r file; do
    cmp -s "$work/stage/$file" "$installed/$file" || fail "not installed: $file"
done
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zelvorin.lnk"
[ -f "$shortcut" ] || fail "no Start-menu entry"
classes='HKLM\Software\Classes'
[ "$(reg_value "$classes\\.zvn")" = Zelvorin.Reading ] || fail ".zvn is not registered"
[ "$(reg_value "$classes\\Zelvorin.Reading\\shell\\open\\command")" = \
    '"C:\Program Files\Zelvorin\bin\zelvorin.exe" "%1"' ] || fail "wrong open command"
[ "$(reg_value "$classes\\Zelvorin.Reading\\DefaultIcon")" = \
    'C:\Program Files\Zelvorin\zelvorin.ico,0' ] || fail "wrong icon"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelvorin'
[ "$(reg_value "$uninstall_key" QuietUninstallString)" = \
    '"C:\Program Files\Zelvorin\uninstall.exe" /S' ] || fail "not among the installed programs"

# A double-click's way: the association starts the program with the file. The program runs on
# Qt's offscreen platform (Wine hands WINEQT_QPA_PLATFORM on as QT_QPA_PLATFORM).
cp "$source/tests/fuzz/corpus/saved_reading/plain.zvn" "$WINEPREFIX/drive_c/users/Public/my reading.zvn"
WINEQT_QPA_PLATFORM=offscreen timeout 60 wine start 'C:\users\Public\my reading.zvn'
for _ in $(seq 600); do
    for pid in $(pgrep -f 'zelvorin\.exe' || true); do
        # Only this prefix's: other tests may run the program under Wine at the same time.
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
            program_pid=$pid
        fi
    done
    [ -n "$program_pid" ] && break
    sleep 0.1
done
[ -n "$program_pid" ] || fail "opening the reading started no program"
# Wine gives the Windows program's arguments as the process's own: the program, then the reading
# as one argument (quoted by the association's command, since its name holds a space).
mapfile -d '' -t arguments <"/proc/$program_pid/cmdline"
echo "started: ${arguments[*]}"
[ "${arguments[0]}" = 'C:\Program Files\Zelvorin\bin\zelvorin.exe' ] &&
    [ "$(printf '%s' "${arguments[1]:-}" | sed 's/ *$//')" = 'C:\users\Public\my reading.zvn' ] ||
    fail "the program was not started with the reading: ${arguments[*]}"
sleep 1
kill -0 "$program_pid" 2>/dev/null || fail "the program ended at once"
kill "$program_pid"
program_pid=
rm "$WINEPREFIX/drive_c/users/Public/my reading.zvn"
timeout 120 wineserver -w

started=$SECONDS
timeout 120 wine "C:\\Program Files\\Zelvorin\\uninstall.exe" /S
timeout 120 wineserver -w
echo "uninstalled in $((SECONDS - started)) s"
for key in "$classes\\.zvn" "$classes\\Zelvorin.Reading" "$uninstall_key"; do
    if reg_exists "$key"; then fail "left in the registry: $key"; fi
done
files_of_prefix >"$work/after"
# The program's own settings (in the registry) and what Wine makes for itself are no files of
# the installer's; anything else that differs is.
if ! diff "$work/before" "$work/after" >"$work/left"; then
    cat "$work/left" >&2
    fail "the uninstall left the prefix's files changed"
fi
echo "PASS"
