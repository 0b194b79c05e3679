#!/usr/bin/env bash
# Prints the report through a real print server: a CUPS scheduler of the test's own (its own
# socket, configuration, spool and logs in a temporary folder, so no system scheduler is touched)
# with Debian's cups-pdf queue, which writes every job it is sent to a PDF file. The built program
# runs on a virtual X display and is driven by keys and the mouse as a user would, three times:
#   1. the queue exists but is nobody's default: Print offers the PDF file instead, prints nothing;
#   2. the queue is the default: Print, with part of the report selected, prints the whole report;
#      the printed pages hold the fifteen labels in order, the name, the date and the credit lines;
#   3. the default queue rejects jobs: Print says the report could not be printed.
# The second run is of a stripped copy installed from the build folder as the package installs it,
# the others of the built program: both find the print module, loaded only when printing.
#   print_server_test.sh PATH_TO_ZELVORIN SITE_URL BUILD_FOLDER
set -euo pipefail
program=$1
site=$2
build=$3
origin=$(sed -E 's#^([A-Za-z][A-Za-z0-9+.-]*://[^/]+).*#\1#' <<<"$site")
PATH=$PATH:/usr/sbin:/sbin

# The scheduler runs the cups-pdf back end as root only, and a private mount of its settings
# file needs root too.
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: printing through a scheduler of the test's own needs root" >&2
    exit 77
fi
for tool in cupsd lpadmin lpstat cupsreject unshare mount Xvfb xdotool xclip pdftotext; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/test installs it)" >&2; exit 1; }
done
[ -f /etc/cups/cups-pdf.conf ] && [ -x /usr/lib/cups/backend/cups-pdf ] ||
    { echo "FAIL: cups-pdf is missing (scripts/test installs printer-driver-cups-pdf)" >&2; exit 1; }

work=$(mktemp -d)
chmod 755 "$work" # the scheduler's filters run as the user lp and read the spool inside
cups=$work/cups
mkdir -p "$cups/etc" "$cups/log" "$cups/client" "$cups/spool/tmp" "$cups/cache" "$cups/state" \
    "$work/printed" "$work/gs"

pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM # so that a test stopped from outside ends its scheduler too

program_log=$work/zelvorin.log
: >"$program_log"
fail() {
    echo "FAIL: $*" >&2
    echo "--- the program said:" >&2
    cat "$program_log" >&2
    echo "--- the scheduler's jobs:" >&2
    lpstat -W all -l -o 2>&1 | tail -n 20 >&2 || true
    echo "--- the scheduler's log (last lines):" >&2
    tail -n 40 "$cups/log/error_log" >&2 2>/dev/null || true
    echo "--- cups-pdf's log:" >&2
    cat "$cups/log/cups-pdf-"*_log >&2 2>/dev/null || true
    exit 1
}

# Runs "$@" every tenth of a second until it succeeds, for at most $1 seconds.
wait_until() {
    local tenths=$(($1 * 10))
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# --- The print server -------------------------------------------------------------------------

cat >"$cups/etc/cupsd.conf" <<EOF
Listen $cups/cups.sock
LogLevel debug
MaxLogSize 0
Browsing No
WebInterface No
DefaultAuthType None
ErrorPolicy abort-job
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$cups/etc/cups-files.conf" <<EOF
ServerRoot $cups/etc
RequestRoot $cups/spool
TempDir $cups/spool/tmp
CacheDir $cups/cache
StateDir $cups/state
AccessLog $cups/log/access_log
ErrorLog $cups/log/error_log
PageLog $cups/log/page_log
FileDevice No
EOF
# cups-pdf reads its settings only from /etc/cups. The scheduler runs in a mount namespace of
# its own in which this file lies over /etc/cups/cups-pdf.conf: the system's file is untouched,
# and the output, spool and log folders are the test's.
cat >"$work/cups-pdf.conf" <<EOF
Out $work/printed
AnonDirName $work/printed
Spool $work/cups-pdf-spool
Log $cups/log
LogType 7
Grp lp
GSTmp $work/gs
EOF
cupsd -t -c "$cups/etc/cupsd.conf" -s "$cups/etc/cups-files.conf" >"$work/cupsd-t.out" 2>&1 ||
    fail "the scheduler's configuration is refused: $(cat "$work/cupsd-t.out")"
# Without --fork, unshare and sh each replace themselves: the process id is cupsd's.
unshare --mount --propagation private -- sh -c \
    'mount --bind "$1" /etc/cups/cups-pdf.conf && exec cupsd -f -c "$2" -s "$3"' sh \
    "$work/cups-pdf.conf" "$cups/etc/cupsd.conf" "$cups/etc/cups-files.conf" \
    >"$cups/log/cupsd.out" 2>&1 &
cupsd=$!
pids+=("$cupsd")

# The program and the commands below talk to this scheduler only: its socket, and no system-wide
# client.conf or lpoptions (CUPS_SERVERROOT), no per-user lpoptions (HOME).
export CUPS_SERVER=$cups/cups.sock CUPS_SERVERROOT=$cups/client
echo "ServerName $cups/cups.sock" >"$cups/client/client.conf"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

scheduler_ready() {
    kill -0 "$cupsd" 2>/dev/null || fail "the scheduler ended: $(cat "$cups/log/cupsd.out")"
    lpstat -r 2>/dev/null | grep -q '^scheduler is running'
}
wait_until 30 scheduler_ready || fail "the scheduler did not answer on $CUPS_SERVER"

# The queue as Debian's cups-pdf sets it up, enabled and accepting, but not yet the default.
lpadmin -p PDF -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -E 2>"$work/lpadmin.err" ||
    fail "could not add the PDF queue: $(cat "$work/lpadmin.err")"
# Turned into PostScript by Cairo, the report keeps its text as text in the PDF that cups-pdf
# writes (Debian's advice for this queue), so the printed words can be read back.
lpadmin -p PDF -o pdftops-renderer-default=pdftocairo
lpstat -d 2>&1 | grep -q 'no system default' || fail "the scheduler has a default: $(lpstat -d)"

# --- The program --------------------------------------------------------------------------------

exec {display_fd}<> <(:)
# -noreset: the program is started three times, and a display that resets whenever its last
# client leaves refuses the next one for a moment.
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 display <&"$display_fd" || fail "Xvfb did not start"
export DISPLAY=:$display

# The visible windows whose title is $1 (a regular expression) and, if given, whose width is $2.
windows_titled() {
    local id
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        if [ -z "${2:-}" ] || xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $2x"; then
            echo "$id"
        fi
    done
}
# The one such window, waiting up to $3 seconds (ten unless given).
window_titled() {
    local found
    for _ in $(seq $((${3:-10} * 10))); do
        found=$(windows_titled "$1" "${2:-}")
        if [ -n "$found" ]; then
            head -n 1 <<<"$found"
            return 0
        fi
        sleep 0.1
    done
    return 1
}
caption='^Zelvorin v1\.10$'

# Starts the program, finds the profile of Ann Printer, born 30 July 1985, and opens the report
# window; its id is left in $report.
zelvorin=
open_report() {
    echo "--- run $1" >>"$program_log"
    "$program" >>"$program_log" 2>&1 &
    zelvorin=$!
    pids+=("$zelvorin")
    local main result
    main=$(window_titled "$caption" 483 20) || fail "the main window did not show ($1)"
    xdotool windowfocus --sync "$main"
    xdotool type --delay 20 "Ann Printer"
    xdotool key Tab && xdotool type --delay 50 "July"
    xdotool key Tab && xdotool type --delay 50 "30"
    xdotool key Tab && xdotool type --delay 50 "1985"
    xdotool key alt+f
    result=$(window_titled "$caption" 653 20) || fail "the result window did not show ($1)"
    xdotool windowfocus --sync "$result"
    xdotool key alt+p
    report=$(window_titled "$caption" 515 20) || fail "the report window did not show ($1)"
    xdotool windowfocus --sync "$report"
}

# Ends the program started by open_report.
close_program() {
    kill "$zelvorin" 2>/dev/null || true
    wait "$zelvorin" 2>/dev/null || true
}

no_message_open() {
    [ -z "$(windows_titled '^Zelvorin$')" ]
}

# The jobs the scheduler has been sent, whatever became of them.
jobs_sent() {
    lpstat -W all -o 2>/dev/null | grep -c '^PDF-' || true
}

printed_files() {
    find "$work/printed" -type f -name '*.pdf' | sort
}

# --- 1. A queue, but no default printer ------------------------------------------------------

open_report "without a default printer"
xdotool key alt+p
box=$(window_titled '^Zelvorin$' '' 30) || fail "no message showed after Print without a default printer"
# The question's default answer, Yes, opens the dialog that saves the report as a PDF file.
xdotool windowfocus --sync "$box" && xdotool key Return
dialog=$(window_titled '[Pp][Dd][Ff]' '' 30) ||
    fail "Yes to the no-printer message opened no dialog to save a PDF file"
xdotool windowfocus --sync "$dialog" && xdotool key Escape
wait_until 10 no_message_open || fail "a message stayed open after the PDF dialog was cancelled"
window_titled "$caption" 515 1 >/dev/null || fail "the report window closed after the no-printer message"
[ "$(jobs_sent)" -eq 0 ] || fail "a job was sent without a default printer"
close_program
echo "ok: without a default printer, Print offers to save a PDF file and sends no job"

# --- 2. The default printer prints the whole report ------------------------------------------

lpadmin -d PDF
cmake --install "$build" --prefix "$work/root/usr" --strip >/dev/null
program=$work/root/usr/bin/zelvorin
module=$work/root/usr/lib/zelvorin/printing.so
open_report "with the default printer"
! grep -q 'libQt6PrintSupport' "/proc/$zelvorin/maps" || fail "print support was loaded before printing"
# The first lines of the report selected with the mouse, as a user would before printing.
xdotool mousemove --window "$report" 4 40 mousedown 1 \
    mousemove --window "$report" 150 80 mousemove --window "$report" 300 130 mouseup 1
selected=$(timeout 5 xclip -o -selection primary 2>/dev/null || true)
grep -q 'Ann Printer' <<<"$selected" && ! grep -q 'Travel' <<<"$selected" ||
    fail "could not select the report's first lines; the selection is: $selected"
xdotool windowfocus --sync "$report" && xdotool key alt+p

job_done() {
    [ "$(jobs_sent)" -ge 1 ] && [ -z "$(lpstat -W not-completed -o 2>/dev/null)" ]
}
wait_until 90 job_done || fail "the print job did not complete"
mapfile -t printed < <(printed_files)
[ ${#printed[@]} -eq 1 ] || fail "expected one printed PDF, found ${#printed[@]}: ${printed[*]}"
no_message_open || fail "a message showed after a print that succeeded"
window_titled "$caption" 515 1 >/dev/null || fail "the report window closed after printing"
grep -qF "$module" "/proc/$zelvorin/maps" || fail "the installed program printed without its own $module"
close_program
program=$1 # the built program again

# What the pages hold, read back from the printed PDF as one line of words.
[[ ${printed[0]##*/} == Zelvorin_Report* ]] ||
    fail "the job was not named Zelvorin Report: the printer named it ${printed[0]##*/}"
pdfinfo "${printed[0]}" >"$work/printed.info"
pages=$(sed -n 's/^Pages: *//p' "$work/printed.info")
pdftotext "${printed[0]}" "$work/printed.txt"
# The typesetter joins some letters into one ligature glyph ("Proﬁle"): read them as letters.
flat=$(sed 's/ﬀ/ff/g; s/ﬁ/fi/g; s/ﬂ/fl/g; s/ﬃ/ffi/g; s/ﬄ/ffl/g' "$work/printed.txt" | tr -s '[:space:]' ' ')
labels=("Name: " "Date of Birth: " "Element: " "Ruling Planet: " "Positive Traits: "
    "Negative Traits: " "Lucky Number: " "Lucky Color: " "Lucky Day: " "Compatibility: "
    "Famous Personalities Born Under this Sign: " "Birth Stone: " "Quality: " "Travel Kind: "
    "Travel Profile: ")
credit="Report Generated By $origin"
occurrences() { grep -oF -- "$1" <<<"$flat" | wc -l; }
rest=$flat
for k in "${!labels[@]}"; do
    label=${labels[k]}
    [ "$(occurrences "$label")" -eq 1 ] || fail "the printed pages hold \"$label\" $(occurrences "$label") times"
    [ "${rest#*"$label"}" != "$rest" ] || fail "the printed pages hold \"$label\" out of order"
    rest=${rest#*"$label"}
    # Each section closes with its credit line, before the next section's label.
    section=$rest
    [ $((k + 1)) -lt ${#labels[@]} ] && section=${rest%%"${labels[k + 1]}"*}
    grep -qF -- "$credit" <<<"$section" || fail "no credit line closes \"$label\" on the printed pages"
done
[ "$(occurrences "$credit")" -eq 15 ] || fail "the printed pages hold $(occurrences "$credit") credit lines, not 15"
grep -qF "Name: Ann Printer Report Generated By" <<<"$flat" || fail "the printed name is not Ann Printer"
grep -qF "Date of Birth: July 30, 1985 Report Generated By" <<<"$flat" || fail "the printed date is not July 30, 1985"
grep -qF "Element: Fire Report Generated By" <<<"$flat" || fail "the printed profile is not Leo's"
echo "ok: the default printer printed the whole report although its first lines were selected:" \
    "$pages pages ($(sed -n 's/^Page size: *//p' "$work/printed.info")), the fifteen labels in" \
    "order, the name, the date and fifteen credit lines, from the installed program"

# --- 3. The default printer rejects jobs ------------------------------------------------------

cupsreject PDF
open_report "with a printer that rejects jobs"
xdotool key alt+p
box=$(window_titled '^Zelvorin$' '' 30) || fail "no message showed when the printer rejected the job"
# The error has only OK: Return closes it, and nothing else opens.
xdotool windowfocus --sync "$box" && xdotool key Return
wait_until 10 no_message_open || fail "the rejection message stayed open after Return"
window_titled '[Pp][Dd][Ff]' '' 2 >/dev/null && fail "the rejection message offered a PDF file"
window_titled "$caption" 515 1 >/dev/null || fail "the report window closed after the rejection"
[ "$(jobs_sent)" -eq 1 ] || fail "the rejecting printer took a job"
[ "$(printed_files | wc -l)" -eq 1 ] || fail "the rejecting printer printed"
close_program
echo "ok: a printer that rejects the job gets an error message, the window stays open"
echo "PASS: printed one report through a real print server and checked its pages"
