#!/usr/bin/env bash
# A saved reading opened from the desktop while the program runs. The program is installed into
# a temporary prefix (desktop entry, MIME type, the session bus's service file) and run in a
# private session bus on a virtual X display with a window manager:
# - `xdg-open` (which starts the program with the file) and `gio open` (which asks the running
#   copy on the bus, as GNOME's file manager does) hand the file to the running copy, which opens
#   it; the new copy shows nothing and ends;
# - a plain second start still says only "Application is already running", from its own window,
#   also when a launcher asks the running copy on the bus for a start (`gio launch`);
# - a start with a file that finds no session bus says so, and the running copy stays as it was;
# - with no copy running, `gio open` has the bus start one, which opens the file, and `gio
#   launch` one that shows its main window and nothing else.
#   hand_over_test.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ "${ZELVORIN_HAND_OVER_BUS:-}" != 1 ]; then
    prefix=$(mktemp -d)
    trap 'rm -rf "$prefix"' EXIT
    cmake --install "$1" --prefix "$prefix" >/dev/null
    update-mime-database "$prefix/share/mime" >/dev/null 2>&1
    update-desktop-database "$prefix/share/applications" >/dev/null 2>&1
    # The bus reads its service files from XDG_DATA_DIRS when it starts.
    status=0
    ZELVORIN_HAND_OVER_BUS=1 ZELVORIN_PREFIX=$prefix XDG_DATA_DIRS=$prefix/share:/usr/share \
        dbus-run-session -- bash "${BASH_SOURCE[0]}" || status=$?
    exit "$status"
fi

program=$ZELVORIN_PREFIX/bin/zelvorin
source "$here/x_session.sh"
x_session_start wm
export PATH=$ZELVORIN_PREFIX/bin:$PATH
# xdg-open as on a desktop it does not know: it runs the desktop entry's Exec line.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
# A copy that the bus starts belongs to this session too.
dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR DISPLAY PATH

printf 'Huu\r\nThyjo\r\n<\r\n8@@7\r\n' >"$x_work/ann.zvn" # Ann, 5 March 1990, scrambled
printf '{\\rtf1 not a reading}\r\n' >"$x_work/damaged.zvn"

# The process ids of the installed program's copies that run (the machine may run others).
copies() {
    local pid
    for pid in $(pgrep -x zelvorin); do
        [ "$(readlink "/proc/$pid/exe")" = "$(readlink -f "$program")" ] && echo "$pid"
    done
}

# The ids of the visible windows of process $1, sorted.
windows_of() {
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        [ "$(xdotool getwindowpid "$id" 2>/dev/null)" = "$1" ] && echo "$id"
    done | sort
}

# The program's message box (captioned "Zelvorin") shown by process $1; waits up to 10 s.
message_of() {
    window_named Zelvorin '' 100 "$1"
}

# Presses Return in window $1 (a message box's OK).
press_ok() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"
    xdotool key Return
}

echo "# the running copy"
start_program
running=$zelvorin
window_of_width 483 >/dev/null || fail "the main window did not show"

echo "# xdg-open: the new copy hands the file over and ends"
xdg_status=0
timeout 20 xdg-open "$x_work/ann.zvn" >>"$x_work/xdg-open.log" 2>&1 || xdg_status=$?
[ "$xdg_status" -eq 0 ] || fail "xdg-open ended with $xdg_status"
result=$(window_of_width 653) || fail "the running copy did not open the reading xdg-open gave"
window_of_width 483 1 >/dev/null && fail "the main window stayed open"
wait_for '[ "$(copies)" = "$running" ]' || fail "a second copy still runs: $(copies)"
[ "$(xdotool getwindowpid "$result")" = "$running" ] || fail "the result window is not the running copy's"
wait_for '[ "$(xdotool getactivewindow)" = "$result" ]' 50 || fail "the result window did not come to the front"

echo "# gio open: the running copy is asked on the bus"
timeout 20 gio open "$x_work/damaged.zvn" >>"$x_work/gio.log" 2>&1 || fail "gio open failed"
check=$(message_of "$running") || fail "the running copy did not open the file gio gave"
main=$(window_of_width 483) || fail "no main window under the running copy's message"
press_ok "$check"
wait_for "! xwininfo -id $check 2>/dev/null | grep -q IsViewable" 50 || fail "OK did not close it"
# A minimised window comes back to the front for what it is handed.
xdotool windowminimize --sync "$main"
timeout 20 gio open "$x_work/damaged.zvn" >>"$x_work/gio.log" 2>&1 || fail "gio open failed"
check=$(message_of "$running") || fail "the minimised running copy did not open the file"
wait_for "xwininfo -id $main | grep -q IsViewable" 50 || fail "the minimised main window stayed so"
press_ok "$check"
wait_for "! xwininfo -id $check 2>/dev/null | grep -q IsViewable" 50 || fail "OK did not close it"
timeout 20 gio open "$x_work/ann.zvn" >>"$x_work/gio.log" 2>&1 || fail "gio open failed"
window_of_width 653 >/dev/null || fail "the running copy did not open the reading gio gave"

echo "# a plain second start: its own message, the running copy untouched"
before=$(windows_of "$running")
start_program
second=$zelvorin
refusal=$(message_of "$second") || fail "the plain second start showed no message"
[ "$(windows_of "$running")" = "$before" ] || fail "the running copy changed"
press_ok "$refusal"
wait_for_end

echo "# a launcher's start on the bus (gio launch): a plain start, its own message"
timeout 20 gio launch "$ZELVORIN_PREFIX/share/applications/example.zelvorin.zelvorin.desktop" \
    >>"$x_work/gio.log" 2>&1 || fail "gio launch failed"
wait_for '[ "$(copies | wc -l)" -eq 2 ]' || fail "the launcher's start started no copy"
second=$(copies | grep -vx "$running")
x_pids+=("$second")
refusal=$(message_of "$second") || fail "the launcher's start showed no message"
[ "$(windows_of "$running")" = "$before" ] || fail "the running copy changed"
press_ok "$refusal"
wait_for "! kill -0 $second" || fail "the launcher's start did not end"

echo "# a start with a file and no session bus: it says so and ends"
start_program DBUS_SESSION_BUS_ADDRESS= -- "$x_work/damaged.zvn"
lost=$(message_of "$zelvorin") || fail "the start without a bus said nothing"
[ "$(windows_of "$running")" = "$before" ] || fail "the running copy changed"
press_ok "$lost"
wait_for_end

echo "# no copy running: gio open has the bus start one"
kill "$running"
wait "$running" 2>/dev/null || true
timeout 30 gio open "$x_work/ann.zvn" >>"$x_work/gio.log" 2>&1 || fail "gio open failed"
window_of_width 653 >/dev/null || fail "the copy the bus started did not open the reading"
started=$(copies)
[ -n "$started" ] || fail "no copy runs"
x_pids+=("$started")
tr '\0' ' ' <"/proc/$started/cmdline" | grep -q -- '--gapplication-service' ||
    fail "the copy was not started by the bus: $(tr '\0' ' ' <"/proc/$started/cmdline")"
window_of_width 483 1 >/dev/null && fail "the main window stayed open"
kill "$started"
wait_for "! kill -0 $started" || fail "the copy the bus started did not end"

echo "# no copy running: gio launch has the bus start one, which is the only copy"
timeout 30 gio launch "$ZELVORIN_PREFIX/share/applications/example.zelvorin.zelvorin.desktop" \
    >>"$x_work/gio.log" 2>&1 || fail "gio launch failed"
window_of_width 483 >/dev/null || fail "the copy the bus started showed no main window"
started=$(copies)
x_pids+=($started)
sleep 1 # time enough for a second copy that should not come
[ "$(copies)" = "$started" ] || fail "more than one copy runs: $(copies)"
window_named 'Zelvorin' '' 1 >/dev/null && fail "the copy the bus started said something"

echo "PASS: xdg-open and gio open hand a reading to the running copy; a plain start only says so"
