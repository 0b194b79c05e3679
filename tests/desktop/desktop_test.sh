#!/usr/bin/env bash
# The built program on a virtual X display with a real window manager (openbox), driven by keys
# through xdotool and read through xprop, xwininfo and screenshots: what only a window manager
# and a desktop theme show.
#   desktop_test.sh PATH_TO_ZELVORIN
set -euo pipefail
program=$1
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
x_session_start wm

x_fake_browser # a browser that only writes down what it was asked to open

# Window $1 as the screen shows it, once drawn, written as PNG to $2.
screenshot() {
    wait_for "shown $1" 50 || fail "window $1 is not shown"
    sleep 0.5 # its first paint
    xwd -silent -id "$1" | convert xwd:- "$2" || fail "no screenshot of window $1"
}

echo "# access keys and Enter, one press each"
start_program
main=$(window_of_width 483) || fail "the main window did not show"
keys_to "$main" alt+o
dialog=$(window_named 'Select the source file' '' 50) || fail "Alt+O did not open the Open dialog"
keys_to "$dialog" Escape
wait_for "! shown $dialog" 50 || fail "Escape did not close the Open dialog"

keys_to "$main" Tab Tab Tab Tab Tab Return # name, month, day, year, Find, then Open
dialog=$(window_named 'Select the source file' '' 50) ||
    fail "Enter on the focused Open button did nothing"
keys_to "$dialog" Escape
wait_for "! shown $dialog" 50 || fail "Escape did not close the Open dialog"

keys_to "$main" shift+Tab # back from Open to Find
xdotool key Return
refusal=$(window_named 'Zelvorin' '' 50) || fail "Enter on the focused Find button did nothing"
[ "$(xprop -id "$refusal" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')" = "$(printf '0x%x' "$main")" ] ||
    fail "the refusal does not belong to the main window"
keys_to "$refusal" Return
wait_for "! shown $refusal" 50 || fail "Enter did not close the message"

# The refusal gave the name box the focus back.
xdotool type --delay 20 "Ann"
xdotool key Tab && xdotool type --delay 50 "July" && xdotool key Tab && xdotool type --delay 50 "30"
# The day list's drop-down is made when first opened: Alt+Down shows it, a window of the
# program's own above the list, and Escape takes it away again.
before=$(xdotool search --onlyvisible --pid "$zelvorin" 2>/dev/null | sort)
xdotool key alt+Down
wait_for '[ -n "$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$zelvorin" | sort))" ]' 50 ||
    fail "Alt+Down did not open the day list's drop-down"
drop_down=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$zelvorin" | sort) | head -n 1)
xwininfo -id "$drop_down" | grep -q 'Override Redirect State: yes' ||
    fail "the drop-down is not a popup window"
# Thirty-one days stand taller than twelve months would.
[ "$(xwininfo -id "$drop_down" | sed -n 's/.*Height: //p')" -gt 400 ] ||
    fail "the drop-down is not the day list's"
screenshot "$drop_down" "$x_work/drop-down.png"
xdotool key Escape
wait_for "! shown $drop_down" 50 || fail "Escape did not close the drop-down"
xdotool key alt+f
result=$(window_of_width 653) || fail "Alt+F did not find"

keys_to "$result" alt+p
report=$(window_of_width 515) || fail "Alt+P did not open the report"
keys_to "$report" Escape
sleep 0.5
shown "$report" || fail "Escape closed the report window"
keys_to "$report" alt+s
dialog=$(window_named 'Save Your Zelvorin Result \.\.\.\.' '' 50) || fail "Alt+S did not offer to save"
keys_to "$dialog" Escape
wait_for "! shown $dialog" 50 || fail "Escape did not close the Save dialog"
keys_to "$report" alt+F4 # the window manager's close
wait_for "! shown $report" 50 || fail "the close box did not close the report"

keys_to "$result" alt+x
farewell=$(window_of_width 741) || fail "Alt+X on the result window did not say farewell"
xprop -id "$farewell" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
    fail "the farewell window is not kept above"

echo "# the farewell window's messages open above it"
keys_to "$farewell" alt+n # Refer A Friend Now, with the form still empty
message=$(window_named 'Zelvorin' '' 50) || fail "Refer showed no message"
[ "$(xprop -id "$message" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')" = "$(printf '0x%x' "$farewell")" ] ||
    fail "the message does not belong to the farewell window"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | tr '\n' ' ')
[[ "$stacking" == *"$(printf '0x%x' "$farewell")"*"$(printf '0x%x' "$message")"* ]] ||
    fail "the message lies below the farewell window (bottom to top: $stacking)"
xdotool key Return
wait_for "! shown $message" 50 || fail "Enter did not close the message above the farewell window"
keys_to "$farewell" alt+x
wait_for_end

echo "# a dark desktop theme leaves the windows' own colours alone"
start_program
main=$(window_of_width 483) || fail "the main window did not show"
screenshot "$main" "$x_work/light.png"
keys_to "$main" alt+F4
farewell=$(window_of_width 741) || fail "no farewell window"
keys_to "$farewell" alt+x
wait_for_end

start_program QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
main=$(window_of_width 483) || fail "the main window did not show under the dark theme"
screenshot "$main" "$x_work/dark.png"
# The windows it opens of its own belong to it as well: the name box's menu (the menu key, with
# the focus in the name box) and the month list's drop-down (Tab, then Alt+Down) keep its light
# look. Each is the program's one new window after its key in window $1.
popup_after() {
    local before
    before=$(xdotool search --onlyvisible --pid "$zelvorin" 2>/dev/null | sort)
    keys_to "$@"
    wait_for '[ -n "$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$zelvorin" | sort))" ]' 50 ||
        return 1
    comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$zelvorin" | sort) | head -n 1
}
light_enough() {
    local brightness
    brightness=$(convert "$1" -colorspace Gray -format '%[fx:int(100*mean)]' info:)
    [ "$brightness" -ge 60 ] || fail "$2 turns dark under the dark theme ($brightness % bright)"
}
menu=$(popup_after "$main" Menu) || fail "the menu key opened no menu in the name box"
screenshot "$menu" "$x_work/dark-menu.png"
light_enough "$x_work/dark-menu.png" "the name box's menu"
xdotool key Escape
wait_for "! shown $menu" 50 || fail "Escape did not close the name box's menu"
drop_down=$(popup_after "$main" Tab alt+Down) || fail "Alt+Down did not open the month list's drop-down"
screenshot "$drop_down" "$x_work/dark-drop-down.png"
light_enough "$x_work/dark-drop-down.png" "the month list's drop-down"
xdotool key Escape
wait_for "! shown $drop_down" 50 || fail "Escape did not close the drop-down"
# Message boxes are the desktop's and take its dark look (Alt+F with no name asks for one).
keys_to "$main" alt+f
box=$(window_named 'Zelvorin' '' 50) || fail "Alt+F with no name showed no message box"
screenshot "$box" "$x_work/dark-message.png"
brightness=$(convert "$x_work/dark-message.png" -colorspace Gray -format '%[fx:int(100*mean)]' info:)
[ "$brightness" -lt 40 ] || fail "the message box is not dark under the dark theme ($brightness % bright)"
keys_to "$box" Return
wait_for "! shown $box" 50 || fail "Return did not close the message box"
keys_to "$main" alt+o
dialog=$(window_named 'Select the source file' '' 50) || fail "Alt+O did not open the Open dialog"
screenshot "$dialog" "$x_work/dark-dialog.png"
keys_to "$dialog" Escape
# The theme is on (its own dialogs are dark) ...
brightness=$(convert "$x_work/dark-dialog.png" -colorspace Gray -format '%[fx:int(100*mean)]' info:)
[ "$brightness" -lt 40 ] || fail "the dark theme did not take (its dialog is $brightness % bright)"
# ... and the main window looks as it does without it, but for the offer drawn at random at the
# foot of the window and the blinking cursor.
size=$(identify -format '%w %h' "$x_work/light.png")
crop=${size% *}x$((${size#* } - 60))+0+0
differ=$(compare -metric AE -fuzz 10% "$x_work/light.png[$crop]" "$x_work/dark.png[$crop]" null: 2>&1 || true)
[ "${differ%%.*}" -lt 100 ] || fail "the main window changes under the dark theme ($differ pixels differ)"
keys_to "$main" alt+F4
farewell=$(window_of_width 741) || fail "no farewell window"
keys_to "$farewell" alt+x
wait_for_end

echo "# the report window closed while the print server is slow to answer"
# A print server that takes each connection and never answers: the printer look-up waits 2 s.
python3 -c "
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(8)
held = []
while True:
    held.append(server.accept()[0])
" "$x_work/silent.sock" &
x_pids+=($!)
wait_for "[ -S '$x_work/silent.sock' ]" 50 || fail "the silent print server did not start"
start_program "CUPS_SERVER=$x_work/silent.sock"
main=$(window_of_width 483) || fail "the main window did not show"
keys_to "$main" A n n alt+f
result=$(window_of_width 653) || fail "Alt+F did not find"
keys_to "$result" alt+p
report=$(window_of_width 515) || fail "Alt+P did not open the report"
keys_to "$report" alt+p
sleep 0.3
xdotool key alt+F4 # openbox asks the window to close (WM_DELETE_WINDOW)
wait_for "! shown $report" 10 || fail "the report window stayed during the printer look-up"
sleep 3 # the look-up has ended by now
! window_named 'Zelvorin' '' 5 >/dev/null || fail "a question came after the report window closed"
keys_to "$result" alt+F4
farewell=$(window_of_width 741) || fail "no farewell window"
keys_to "$farewell" alt+x
wait_for_end

# ZELVORIN_SCREENSHOTS=FOLDER keeps the screenshots to look at.
[ -n "${ZELVORIN_SCREENSHOTS:-}" ] && cp "$x_work"/*.png "$ZELVORIN_SCREENSHOTS/"
echo "PASS: access keys, Enter, a drop-down, message stacking, the dark theme and a close during the printer look-up on a real window manager"
