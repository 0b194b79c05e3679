#!/usr/bin/env bash
# A saved reading opened from the desktop while the program runs. The program is installed into
# a temporary prefix (desktop entry, MIME type, the session bus's service file) and run in a
# private session bus on a virtual X display with a window manager:
# - `xdg-open` (which starts the program with the file) and `gio open` (which asks the running
#   copy on the bus, as GNOME's file manager does) hand the file to the running copy, which opens
#   it; the new copy shows nothing and ends;
# - a burst of hand-overs (300 files in one call, 200 calls) opens only the last reading, and the
#   running copy's memory comes back to where it was;
# - a plain second start still says only "Application is already running", from its own window,
#   also from a launcher that runs the entry's Exec (`gio launch`); a launcher that asks the
#   running copy on the bus for a start (Activate, 30 times over) brings it to the front and
#   starts nothing;
# - a start with a file that finds no session bus says so, and the running copy stays as it was;
# - with no copy running, `gio open` has the bus start one, which opens the file, and `gio
#   launch` one that shows its main window and nothing else;
# - when another process owns the name on the bus (here a copy with locks of its own, from
#   another home), a start with a file does not hand the file to it but says that it could not.
# Only this test's own copies count (the program installed in its own prefix): another copy of
# the program that runs on the machine changes nothing.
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

# The process ids of the copies of the program installed for this test that run: the machine may
# run others, from other builds, other tests or the developer's own, and they do not count. Says
# nothing, and succeeds, when none runs.
installed=$(readlink -f "$program")
copies() {
    local pid
    for pid in $(pgrep -x zelvorin || true); do
        if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$installed" ]; then echo "$pid"; fi
    done
}

# The ids of the visible windows of process $1, sorted; none is no failure.
windows_of() {
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
        if [ "$(xdotool getwindowpid "$id" 2>/dev/null)" = "$1" ]; then echo "$id"; fi
    done | sort
}

# Calls METHOD of the program's org.freedesktop.Application on the bus with ARGUMENTS.
application_call() {
    local method=$1
    shift
    timeout 20 gdbus call --session --dest example.zelvorin.zelvorin \
        --object-path /example/zelvorin/zelvorin \
        --method "org.freedesktop.Application.$method" "$@" >>"$x_work/gdbus.log" 2>&1
}

# The resident memory of process $1, in kB.
resident_kb() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"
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
result=$(window_of_width 653) || fail "the running copy did not open the reading gio gave"

echo "# a plain second start: its own message, the running copy untouched"
before=$(windows_of "$running")
start_program
second=$zelvorin
refusal=$(message_of "$second") || fail "the plain second start showed no message"
[ "$(windows_of "$running")" = "$before" ] || fail "the running copy changed"
press_ok "$refusal"
wait_for_end

echo "# gio launch, which runs the entry's Exec: a plain start, its own message"
timeout 20 gio launch "$ZELVORIN_PREFIX/share/applications/example.zelvorin.zelvorin.desktop" \
    >>"$x_work/gio.log" 2>&1 || fail "gio launch failed"
wait_for '[ "$(copies | wc -l)" -eq 2 ]' || fail "the launcher's start started no copy"
second=$(copies | grep -vx "$running")
x_pids+=("$second")
refusal=$(message_of "$second") || fail "the launcher's start showed no message"
[ "$(windows_of "$running")" = "$before" ] || fail "the running copy changed"
press_ok "$refusal"
wait_for "! kill -0 $second" || fail "the launcher's start did not end"

echo "# a launcher's start asked on the bus (Activate, 30 times): the running copy comes to the front"
xdotool windowminimize --sync "$result"
for _ in $(seq 30); do
    application_call Activate '{}' || fail "Activate failed"
done
wait_for "xwininfo -id $result | grep -q IsViewable" 50 || fail "the running copy did not come back"
wait_for '[ "$(xdotool getactivewindow)" = "$result" ]' 50 || fail "the result window did not come to the front"
sleep 1 # time enough for a copy that should not come
[ "$(copies)" = "$running" ] || fail "Activate started a copy: $(copies)"
window_named Zelvorin '' 1 >/dev/null && fail "Activate had something said"
[ "$(windows_of "$running")" = "$before" ] || fail "the running copy changed"

echo "# a burst of hand-overs: the last reading opens, and the memory comes back"
rss_before=$(resident_kb "$running")
uris=()
for i in $(seq 300); do
    cp "$x_work/damaged.zvn" "$x_work/burst-$i.zvn"
    uris+=("'file://$x_work/burst-$i.zvn'")
done
uris[299]="'file://$x_work/ann.zvn'"
list=$(IFS=,; echo "[${uris[*]}]")
application_call Open "$list" '{}' || fail "Open with 300 files failed"
sleep 1 # the burst's end, and the reading opened
window_named Zelvorin '' 1 >/dev/null && fail "a file before the last was opened"
window_of_width 653 >/dev/null || fail "the last reading of the 300 did not open"
# Calls in a row, each a reading: how many open depends on how fast the calls come, and the
# memory may not grow with them.
for i in $(seq 200); do
    cp "$x_work/ann.zvn" "$x_work/burst-$i.zvn"
    application_call Open "['file://$x_work/burst-$i.zvn']" '{}' || fail "Open call $i failed"
done
sleep 1
result=$(window_of_width 653) || fail "the last reading did not open"
[ "$(copies)" = "$running" ] || fail "the burst started a copy: $(copies)"
rss_after=$(resident_kb "$running")
echo "resident memory before the burst ${rss_before} kB, after ${rss_after} kB"
[ "$rss_after" -lt $((rss_before + 10240)) ] || fail "the burst kept $(((rss_after - rss_before) / 1024)) MB"
before=$(windows_of "$running")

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

echo "# another process owns the name: a start with a file says that it could not hand it over"
kill $started
wait_for "! kill -0 $started" || fail "the copy the bus started did not end"
mkdir -p "$x_work/other/run" && chmod 700 "$x_work/other/run"
start_program HOME="$x_work/other" XDG_RUNTIME_DIR="$x_work/other/run" \
    XDG_CONFIG_HOME="$x_work/other/.config" XDG_CACHE_HOME="$x_work/other/.cache"
squatter=$zelvorin
wait_for "gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID example.zelvorin.zelvorin |
    grep -qw $squatter" 100 || fail "the other copy did not take the name"
start_program
holder=$zelvorin
wait_for '[ -n "$(windows_of "$holder")" ]' || fail "the copy that holds the lock showed no window"
sleep 2 # past its first paint, when it asks for the name and hears that it is another's
squatter_windows=$(windows_of "$squatter")
start_program -- "$x_work/ann.zvn"
lost=$(window_named Zelvorin '' 150 "$zelvorin") || fail "the start with a file said nothing"
[ "$(windows_of "$squatter")" = "$squatter_windows" ] || fail "the name's owner took the file"
window_of_width 653 1 >/dev/null && fail "a copy opened the file"
press_ok "$lost"
wait_for_end

echo "PASS: xdg-open and gio open hand a reading to the running copy, only to it, and a burst opens the last; a plain start only says so, Activate brings the running copy to the front"
