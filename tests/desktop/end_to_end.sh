#!/usr/bin/env bash
# Starts the built program as a user would, on a virtual X display with a fresh home: types a
# name, picks a date and finds with the keyboard alone, sees the result window, leaves through
# the farewell window and checks that the program has ended.
#   end_to_end.sh PATH_TO_ZELVORIN
set -euo pipefail
program=$1

source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
x_session_start
# Qt's own options do nothing: were -platform obeyed, no window would show on the display.
start_program -- -platform offscreen -reverse -style windows

main=$(window_of_width 483) || fail "the main window did not show"
xdotool windowfocus --sync "$main"
xdotool type --delay 20 "Ann"
xdotool key Tab && xdotool type --delay 50 "July" && xdotool key Tab && xdotool type --delay 50 "30"
xdotool key alt+f

result=$(window_of_width 653) || fail "the result window did not show after Alt+F"
window_of_width 483 1 >/dev/null && fail "the main window stayed open"

xdotool windowfocus --sync "$result"
xdotool key alt+x
farewell=$(window_of_width 741) || fail "the farewell window did not show after Exit"

xdotool windowfocus --sync "$farewell"
xdotool key alt+x
wait_for_end

# A first run stamps the update reminder quietly.
grep -rq . "$XDG_CONFIG_HOME/zelvorin" || fail "no settings were written"
echo "PASS: found a profile with the keyboard, left through the farewell window"
