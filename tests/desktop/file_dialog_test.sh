#!/usr/bin/env bash
# Saving over an existing file through each file dialog a desktop may supply, on a virtual X
# display with openbox, driven by keys: Qt's own dialog, GTK's file chooser
# (QT_QPA_PLATFORMTHEME=gtk3, as on GNOME), and the desktop portal's chooser
# (QT_QPA_PLATFORMTHEME=xdgdesktopportal, with xdg-desktop-portal-gtk on a session bus of the
# test's own). A bare name typed over a reading ("keep" over keep.zvn) or a PDF ("report" over
# report.pdf) is asked about exactly once; Yes replaces it; No keeps the file byte for byte and
# returns to the dialog with the name as typed, where another name saves.
#   file_dialog_test.sh PATH_TO_ZELVORIN
set -euo pipefail
program=$(realpath "$1") # the dialogs open in a folder of the test's own
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
x_private_session_bus "$@"
# The portal's document store mounts itself in the runtime folder: unmounted before it goes.
trap 'fusermount3 -u -z "$XDG_RUNTIME_DIR/doc" 2>/dev/null || true; x_cleanup' EXIT
x_session_start wm

# The single question that follows typing $2 (nothing typed when empty: the name as it stands)
# and Return in the dialog titled $1 (an extended regular expression), answered with the keys $3.
# Prints the dialog's window once the question has gone.
ask_once() {
    local title=$1 name=$2 answer=$3 dialog question
    dialog=$(window_named "$title" '' 100) || fail "no dialog titled $title"
    sleep 1 # GTK's chooser takes typing only once it has drawn
    if [ -n "$name" ]; then
        keys_to "$dialog" ctrl+a
        xdotool type --delay 40 "$name"
        sleep 0.5 # GTK's name box looks for completions as it is typed in; Return waits for it
    fi
    keys_to "$dialog" Return
    question=$(wait_for '[ -n "$(xdotool search --onlyvisible --name "^$title\$" | grep -vx "$dialog")" ]' 50 &&
        xdotool search --onlyvisible --name "^$title\$" | grep -vx "$dialog" | head -n 1) ||
        fail "typing ${name:-Return} over an existing file asked nothing"
    keys_to "$question" "$answer"
    wait_for "! shown $question" 50 || fail "$answer did not answer the question"
    echo "$dialog"
}

# Typing $2 over an existing file in the dialog titled $1 asks once; Yes ($3 alt+y) saves. No
# returns to the dialog with the name as typed: Return asks about it again, once, and another
# name ($4) then saves without a question.
save_answering() {
    local title=$1 name=$2 answer=$3 other=${4:-} dialog
    ask_once "$title" "$name" "$answer" >/dev/null
    if [ "$answer" = alt+n ]; then
        wait_for "window_named '$title' '' 1 >/dev/null" 50 || fail "No did not return to the dialog"
        ask_once "$title" '' alt+n >/dev/null
        wait_for "window_named '$title' '' 1 >/dev/null" 50 ||
            fail "No did not return to the dialog a second time"
        dialog=$(window_named "$title" '' 100)
        sleep 1
        keys_to "$dialog" ctrl+a
        xdotool type --delay 40 "$other"
        sleep 0.5
        keys_to "$dialog" Return
    fi
    wait_for '[ -z "$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null)" ]' 50 ||
        fail "the dialog stayed open"
    sleep 1 # a second question would come now
    [ -z "$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null)" ] ||
        fail "typing $name was asked about twice"
}

# One run of the program with the environment words $2...; $1 names the dialog for messages.
replace_through() {
    local dialogs=$1 folder=$x_work/$1 main result report message
    shift
    mkdir -p "$folder"
    printf 'an older reading\r\n' >"$folder/keep.zvn"
    printf '%%PDF-1.4\n%% an older report\n%%%%EOF\n' >"$folder/report.pdf"
    cp "$folder/keep.zvn" "$x_work/$dialogs-keep.zvn"
    cp "$folder/report.pdf" "$x_work/$dialogs-report.pdf"
    # The dialogs open in the program's working folder.
    pushd "$folder" >/dev/null
    start_program "CUPS_SERVER=$x_work/no-print-server" "$@"
    popd >/dev/null
    main=$(window_of_width 483) || fail "$dialogs: the main window did not show"
    keys_to "$main" A n n alt+f
    result=$(window_of_width 653) || fail "$dialogs: Alt+F did not find"
    keys_to "$result" alt+p
    report=$(window_of_width 515) || fail "$dialogs: Alt+P did not open the report"

    keys_to "$report" alt+s
    save_answering 'Save Your Zelvorin Result \.\.\.\.' keep alt+n other
    cmp -s "$folder/keep.zvn" "$x_work/$dialogs-keep.zvn" || fail "$dialogs: No replaced keep.zvn"
    wait_for "[ -s '$folder/other.zvn' ]" 50 || fail "$dialogs: another name after No saved nothing"
    keys_to "$report" alt+s
    save_answering 'Save Your Zelvorin Result \.\.\.\.' keep alt+y
    wait_for "! cmp -s '$folder/keep.zvn' '$x_work/$dialogs-keep.zvn'" 50 ||
        fail "$dialogs: Yes did not replace keep.zvn"
    [ "$(wc -l <"$folder/keep.zvn")" = 4 ] || fail "$dialogs: keep.zvn holds no reading"

    for answer in alt+n alt+y; do
        keys_to "$report" alt+p # no printer: a PDF is offered
        message=$(window_named 'Zelvorin' '' 100) || fail "$dialogs: Print offered no PDF"
        keys_to "$message" alt+y
        save_answering 'Save the Report as PDF' report "$answer" other
        if [ "$answer" = alt+n ]; then
            cmp -s "$folder/report.pdf" "$x_work/$dialogs-report.pdf" ||
                fail "$dialogs: No replaced report.pdf"
        fi
    done
    wait_for "! cmp -s '$folder/report.pdf' '$x_work/$dialogs-report.pdf'" 50 ||
        fail "$dialogs: Yes did not replace report.pdf"
    [ "$(head -c 5 "$folder/report.pdf")" = "%PDF-" ] || fail "$dialogs: report.pdf is no PDF"
    wait_for "[ -s '$folder/other.pdf' ]" 50 || fail "$dialogs: another name after No saved no PDF"
    [ -z "$(ls "$folder" | grep -v -x -e keep.zvn -e report.pdf -e other.zvn -e other.pdf)" ] ||
        fail "$dialogs: the folder holds more: $(ls "$folder")"
    kill "$zelvorin"
    wait "$zelvorin" || true
    echo "ok: $dialogs"
}

replace_through qt
replace_through gtk QT_QPA_PLATFORMTHEME=gtk3

# The portal picks its GTK chooser for a GNOME desktop; the chooser is started by the bus, which
# must know the display.
dbus-update-activation-environment DISPLAY XDG_CURRENT_DESKTOP=gnome XDG_RUNTIME_DIR HOME \
    XDG_CONFIG_HOME >/dev/null 2>&1
XDG_CURRENT_DESKTOP=gnome /usr/libexec/xdg-desktop-portal >"$x_work/portal.log" 2>&1 &
x_pids+=($!)
wait_for "dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop \
    /org/freedesktop/portal/desktop org.freedesktop.DBus.Peer.Ping" 100 ||
    fail "the desktop portal did not start"
replace_through portal QT_QPA_PLATFORMTHEME=xdgdesktopportal
echo "PASS: a bare name over a reading or a PDF is asked about once, Yes replaces it, No returns to the dialog with the name"
