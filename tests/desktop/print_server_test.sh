#!/usr/bin/env bash
# Prints the report through a real print server: a CUPS scheduler of the test's own (its own
# socket, configuration, spool and logs in a temporary folder, so no system scheduler is touched)
# with Debian's cups-pdf queue, which writes every job it is sent to a PDF file. The built program
# runs on a virtual X display and is driven by keys and the mouse as a user would, three times:
#   1. the queue exists but is nobody's default: Print offers the PDF file instead, prints nothing;
#   2. the queue is the default: Print, with part of the report selected, prints the whole report;
#      the printed pages hold the fifteen labels in order, the name, the date and the credit lines;
#   3. the default queue rejects jobs: Print says the report could not be printed.
# The second run is of a stripped copy installed from the build folder in the package's layout
# (usr/bin, usr/lib/zelvorin), the others of the built program: both find the print module,
# loaded only when printing.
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

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/x_session.sh"
chmod 755 "$x_work" # the scheduler's filters run as the user lp and read the spool inside
cups=$x_work/cups
printed_folder=$x_work/printed
mkdir -p "$cups/etc" "$cups/log" "$cups/client" "$cups/spool/tmp" "$cups/cache" "$cups/state" \
    "$printed_folder" "$x_work/gs"

# What fail shows besides the program's log: the scheduler's side.
x_on_fail() {
    echo "--- the scheduler's jobs:"
    lpstat -W all -l -o 2>&1 | tail -n 20 || true
    echo "--- the scheduler's log (last lines):"
    tail -n 40 "$cups/log/error_log" 2>/dev/null || true
    echo "--- cups-pdf's log:"
    cat "$cups/log/cups-pdf-"*_log 2>/dev/null || true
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
cat >"$x_work/cups-pdf.conf" <<EOF
Out $printed_folder
AnonDirName $printed_folder
Spool $x_work/cups-pdf-spool
Log $cups/log
LogType 7
Grp lp
GSTmp $x_work/gs
EOF
cupsd -t -c "$cups/etc/cupsd.conf" -s "$cups/etc/cups-files.conf" >"$cups/cupsd-t.out" 2>&1 ||
    fail "the scheduler's configuration is refused: $(cat "$cups/cupsd-t.out")"
# Without --fork, unshare and sh each replace themselves: the process id is cupsd's.
unshare --mount --propagation private -- sh -c \
    'mount --bind "$1" /etc/cups/cups-pdf.conf && exec cupsd -f -c "$2" -s "$3"' sh \
    "$x_work/cups-pdf.conf" "$cups/etc/cupsd.conf" "$cups/etc/cups-files.conf" \
    >"$cups/log/cupsd.out" 2>&1 &
cupsd=$!
x_pids+=("$cupsd")

# The program and the commands below talk to this scheduler only: its socket, and no system-wide
# client.conf or lpoptions (CUPS_SERVERROOT), no per-user lpoptions (HOME).
export CUPS_SERVER=$cups/cups.sock CUPS_SERVERROOT=$cups/client
echo "ServerName $cups/cups.sock" >"$cups/client/client.conf"

# Up to 30 s for the scheduler to answer, unless it ends first.
wait_for "! kill -0 $cupsd || lpstat -r | grep -q '^scheduler is running'" 300 || true
kill -0 "$cupsd" 2>/dev/null || fail "the scheduler ended: $(cat "$cups/log/cupsd.out")"
lpstat -r 2>/dev/null | grep -q '^scheduler is running' || fail "the scheduler did not answer on $CUPS_SERVER"

# The queue as Debian's cups-pdf sets it up, enabled and accepting, but not yet the default.
lpadmin -p PDF -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -E 2>"$cups/lpadmin.err" ||
    fail "could not add the PDF queue: $(cat "$cups/lpadmin.err")"
# Turned into PostScript by Cairo, the report keeps its text as text in the PDF that cups-pdf
# writes (Debian's advice for this queue), so the printed words can be read back.
lpadmin -p PDF -o pdftops-renderer-default=pdftocairo
lpstat -d 2>&1 | grep -q 'no system default' || fail "the scheduler has a default: $(lpstat -d)"

# --- The program --------------------------------------------------------------------------------

# -noreset (x_session_start): the program is started three times, and a display that resets
# whenever its last client leaves refuses the next one for a moment.
x_session_start

# Starts the program, finds the profile of Ann Printer, born 30 July 1985, and opens the report
# window; its id is left in $report.
open_report() {
    echo "--- run $1" >>"$x_work/zelvorin.log"
    start_program
    local main result
    main=$(window_of_width 483 200) || fail "the main window did not show ($1)"
    xdotool windowfocus --sync "$main"
    xdotool type --delay 20 "Ann Printer"
    xdotool key Tab && xdotool type --delay 50 "July"
    xdotool key Tab && xdotool type --delay 50 "30"
    xdotool key Tab && xdotool type --delay 50 "1985"
    xdotool key alt+f
    result=$(window_of_width 653 200) || fail "the result window did not show ($1)"
    xdotool windowfocus --sync "$result"
    xdotool key alt+p
    report=$(window_of_width 515 200) || fail "the report window did not show ($1)"
    xdotool windowfocus --sync "$report"
}

# Ends the program started by open_report.
close_program() {
    kill "$zelvorin" 2>/dev/null || true
    wait "$zelvorin" 2>/dev/null || true
}

# A message box (captioned "Zelvorin"), waiting up to $1 tenths of a second.
message_box() {
    window_named Zelvorin '' "$1"
}

# A dialog about a PDF file, waiting up to $1 tenths of a second.
pdf_dialog() {
    window_named '.*[Pp][Dd][Ff].*' '' "$1"
}

# The jobs the scheduler has been sent, whatever became of them.
jobs_sent() {
    lpstat -W all -o 2>/dev/null | grep -c '^PDF-' || true
}

printed_files() {
    find "$printed_folder" -type f -name '*.pdf' | sort
}

# --- 1. A queue, but no default printer ------------------------------------------------------

open_report "without a default printer"
xdotool key alt+p
box=$(message_box 300) || fail "no message showed after Print without a default printer"
# The question's default answer, Yes, opens the dialog that saves the report as a PDF file.
xdotool windowfocus --sync "$box" && xdotool key Return
dialog=$(pdf_dialog 300) ||
    fail "Yes to the no-printer message opened no dialog to save a PDF file"
xdotool windowfocus --sync "$dialog" && xdotool key Escape
wait_for "! message_box 1" || fail "a message stayed open after the PDF dialog was cancelled"
window_of_width 515 10 >/dev/null || fail "the report window closed after the no-printer message"
[ "$(jobs_sent)" -eq 0 ] || fail "a job was sent without a default printer"
close_program
echo "ok: without a default printer, Print offers to save a PDF file and sends no job"

# --- 2. The default printer prints the whole report ------------------------------------------

lpadmin -d PDF
cmake --install "$build" --prefix "$x_work/root/usr" --strip >/dev/null
program=$x_work/root/usr/bin/zelvorin
module=$x_work/root/usr/lib/zelvorin/printing.so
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
wait_for job_done 900 || fail "the print job did not complete"
mapfile -t printed < <(printed_files)
[ ${#printed[@]} -eq 1 ] || fail "expected one printed PDF, found ${#printed[@]}: ${printed[*]}"
message_box 1 >/dev/null && fail "a message showed after a print that succeeded"
window_of_width 515 10 >/dev/null || fail "the report window closed after printing"
grep -qF "$module" "/proc/$zelvorin/maps" || fail "the installed program printed without its own $module"
close_program
program=$1 # the built program again

# What the pages hold, read back from the printed PDF as one line of words.
[[ ${printed[0]##*/} == Zelvorin_Report* ]] ||
    fail "the job was not named Zelvorin Report: the printer named it ${printed[0]##*/}"
pdfinfo "${printed[0]}" >"$x_work/printed.info"
pages=$(sed -n 's/^Pages: *//p' "$x_work/printed.info")
pdftotext "${printed[0]}" "$x_work/printed.txt"
# The typesetter joins some letters into one ligature glyph ("Proﬁle"): read them as letters.
flat=$(sed 's/ﬀ/ff/g; s/ﬁ/fi/g; s/ﬂ/fl/g; s/ﬃ/ffi/g; s/ﬄ/ffl/g' "$x_work/printed.txt" | tr -s '[:space:]' ' ')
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
    "$pages pages ($(sed -n 's/^Page size: *//p' "$x_work/printed.info")), the fifteen labels in" \
    "order, the name, the date and fifteen credit lines, from the installed program"

# --- 3. The default printer rejects jobs ------------------------------------------------------

cupsreject PDF
open_report "with a printer that rejects jobs"
xdotool key alt+p
box=$(message_box 300) || fail "no message showed when the printer rejected the job"
# The error has only OK: Return closes it, and nothing else opens.
xdotool windowfocus --sync "$box" && xdotool key Return
wait_for "! message_box 1" || fail "the rejection message stayed open after Return"
pdf_dialog 20 >/dev/null && fail "the rejection message offered a PDF file"
window_of_width 515 10 >/dev/null || fail "the report window closed after the rejection"
[ "$(jobs_sent)" -eq 1 ] || fail "the rejecting printer took a job"
[ "$(printed_files | wc -l)" -eq 1 ] || fail "the rejecting printer printed"
close_program
echo "ok: a printer that rejects the job gets an error message, the window stays open"
echo "PASS: printed one report through a real print server and checked its pages"
