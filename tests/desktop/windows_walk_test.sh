#!/usr/bin/env bash
# The Windows program as a person meets it, under Wine on a virtual X display with a window
# manager, driven by keys through xdotool (and one click, on a tab): start, a name and a date,
# Find, both tabs, the report, its Print without a printer (a PDF instead), Save a reading
# through Wine's own file dialog, Back, Open it again, a second start plain and with the reading
# (handed over to the running copy), About, the farewell window, kept above the others, and its
# message. The reading it saves must hold the same bytes that the Linux program writes for the
# same person (the window tests hold both programs to them). Screenshots of each window are kept
# when ZELVORIN_SCREENSHOTS names a folder. Each wait is bounded: 120 s for Wine's first start in
# the test's own prefix, 30 s for a window, 10 s for the program's end.
#   windows_walk_test.sh WINE_RUN DLL_FOLDER... -- PATH_TO_ZELVORIN_EXE
set -euo pipefail
wine_run=$1
shift
dll_folders=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    dll_folders+=("$1")
    shift
done
[ $# -eq 2 ] || { echo "usage: windows_walk_test.sh WINE_RUN DLL_FOLDER... -- ZELVORIN_EXE" >&2; exit 2; }
exe=$2
for tool in xdotool Xvfb openbox xwd convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
x_session_start wm

# The program runs in a Wine prefix of the test's own, so its settings (the registry) start
# empty; the wrapper lets x_session.sh's start_program start it like the Linux program.
export WINEPREFIX=$x_work/wine
export CUPS_SERVER=$x_work/no-print-server
program=$x_work/zelvorin
printf '#!/bin/sh\nexec "%s" "%s" %s -- "%s" "$@"\n' "$wine_run" "$WINEPREFIX" \
    "$(printf '"%s" ' "${dll_folders[@]}")" "$exe" >"$program"
chmod +x "$program"
x_on_fail() {
    xdotool search --onlyvisible --name . 2>/dev/null | while read -r id; do
        echo "window $id: $(xdotool getwindowname "$id") $(xdotool getwindowgeometry "$id" | tr '\n' ' ')"
    done
}
wine_cleanup() {
    WINEPREFIX=$x_work/wine wineserver -k 2>/dev/null || true
    x_cleanup
}
trap wine_cleanup EXIT

# Window $1 as the screen shows it once painted (not all black), as PNG in $x_work/$2.png.
screenshot() {
    sleep 0.5 # its first paint
    wait_for "xwd -silent -id $1 | convert xwd:- '$x_work/$2.png' &&
              [ \"\$(convert '$x_work/$2.png' -format '%[fx:mean>0.02]' info:)\" = 1 ]" 50 ||
        fail "window $1 ($2) was not painted within 5 s"
}
# The program's window captioned $1 (a regular expression), shown within 30 s.
window() {
    window_named "$1" "${2:-}" 300 || fail "no window \"$1\" ${2:+of width $2 }appeared"
}
# Wine's file dialog captioned $1: the file name typed, then Enter.
answer_file_dialog() {
    local dialog
    dialog=$(window "$1")
    screenshot "$dialog" "$3"
    keys_to "$dialog" ctrl+a
    xdotool type --delay 20 "$2"
    xdotool key Return
    wait_for "! shown $dialog" 100 || fail "the dialog \"$1\" stayed open"
}

started=$SECONDS
start_program
main=$(window_named 'Zelvorin v1\.10' 483 1200) || fail "the main window did not show within 120 s"
echo "the main window showed $((SECONDS - started)) s after the start (Wine's first start included)"
screenshot "$main" main
keys_to "$main" A n n Tab
xdotool type --delay 50 March && xdotool key Tab && xdotool type --delay 50 5
xdotool key Tab && xdotool type --delay 50 1990
keys_to "$main" alt+f
result=$(window 'Zelvorin v1\.10' 653)
# The tab strip takes no Ctrl+Tab (it is not a tab widget): a click on "Travel Traits" must change
# the strip and the page below it (the band compared leaves out the text boxes' blinking cursor).
screenshot "$result" sun-sign-tab
xdotool mousemove --window "$result" 165 58 click 1
wait_for "xwd -silent -id $result | convert xwd:- '$x_work/travel-tab.png' && \
          ! compare -metric AE '$x_work/sun-sign-tab.png[653x200+0+40]' \
                               '$x_work/travel-tab.png[653x200+0+40]' null:" 50 ||
    fail "a click on the Travel Traits tab changed nothing"

keys_to "$result" alt+p
report=$(window 'Zelvorin v1\.10' 515)
screenshot "$report" report
# No printer here (the prefix's print spooler asks a print server that is not there): Print
# offers a PDF instead, and Yes saves one.
keys_to "$report" alt+p
# Its box takes keys, but under Wine 8 it stays unpainted (black) once Qt's print support has
# asked Wine's spooler for the default printer, so it has no screenshot here.
question=$(window 'Zelvorin')
keys_to "$question" y
answer_file_dialog 'Save the Report as PDF' "Z:$(printf '%s' "$x_work/report.pdf" | tr / '\\')" pdf-dialog
wait_for "head -c 5 '$x_work/report.pdf' | grep -q '%PDF-'" 100 || fail "Yes wrote no PDF"
reading='Z:'$(printf '%s' "$x_work/ann.zvn" | tr / '\\')
keys_to "$report" alt+s
answer_file_dialog 'Save Your Zelvorin Result \.\.\.\.' "$reading" save-dialog
wait_for "[ -s '$x_work/ann.zvn' ]" 100 || fail "Save wrote no reading"
# Ann, 5 March 1990: four scrambled lines, CR LF after each, as the Linux program writes them.
printf 'Huu\r\nThyjo\r\n<\r\n8@@7\r\n' | cmp - "$x_work/ann.zvn" ||
    fail "the saved reading differs from the Linux program's: $(od -c "$x_work/ann.zvn" | head -n 3)"
keys_to "$report" alt+F4
wait_for "! shown $report" 100 || fail "the close box did not close the report"

keys_to "$result" alt+b
main=$(window 'Zelvorin v1\.10' 483)
keys_to "$main" alt+o
answer_file_dialog 'Select the source file' "$reading" open-dialog
result=$(window 'Zelvorin v1\.10' 653)
screenshot "$result" result-opened

# A second start while this copy runs: a plain one says so and ends; one with a reading hands it
# over, and the running copy opens it (here from its main window, so the result window is new).
keys_to "$result" alt+b
main=$(window 'Zelvorin v1\.10' 483)
"$program" >>"$x_work/second.log" 2>&1 &
second=$!
x_pids+=("$second")
box=$(window 'Zelvorin')
screenshot "$box" already-running
keys_to "$box" Return
wait_for "! kill -0 $second" 100 || fail "the plain second start did not end"
"$program" "$reading" >>"$x_work/second.log" 2>&1 &
second=$!
x_pids+=("$second")
wait_for "! kill -0 $second" 300 || fail "the second start with a reading did not end"
wait $second || fail "the second start with a reading ended with an error"
! window_named 'Zelvorin' '' 5 >/dev/null || fail "the start with a reading showed a message"
result=$(window 'Zelvorin v1\.10' 653)
screenshot "$result" result-handed-over

keys_to "$result" alt+h a
about=$(window 'Zelvorin v1\.10' 428)
screenshot "$about" about
keys_to "$about" Return # its OK button
wait_for "! shown $about" 100 || fail "Enter did not close the About window"

keys_to "$result" alt+x
farewell=$(window 'Zelvorin v1\.10' 741)
screenshot "$farewell" farewell
xprop -id "$farewell" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
    fail "the farewell window is not kept above the others"
keys_to "$farewell" alt+n # Refer A Friend Now, with the form still empty
message=$(window 'Zelvorin')
screenshot "$message" farewell-message
xdotool key Return
wait_for "! shown $message" 100 || fail "Enter did not close the message above the farewell window"
keys_to "$farewell" alt+x
wait_for "! kill -0 $zelvorin" 100 || fail "the program did not end"

[ -n "${ZELVORIN_SCREENSHOTS:-}" ] && cp "$x_work"/*.png "$ZELVORIN_SCREENSHOTS/"
echo "PASS: the Windows program's walk under Wine, and its saved reading byte for byte the Linux program's"
