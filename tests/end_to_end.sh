#!/usr/bin/env bash
# Starts the built program as a user would, on a virtual X display with a fresh home: types a
# name, picks a date and finds with the keyboard alone, sees the result window, leaves through
# the farewell window and checks that the program has ended.
#   end_to_end.sh PATH_TO_ZELVORIN
set -euo pipefail
program=$1

work=$(mktemp -d)
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- the program said:" >&2
    cat "$work/zelvorin.log" >&2
    exit 1
}

# A display of our own.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 display <&"$display_fd" || fail "Xvfb did not start"
export DISPLAY=:$display

# Qt's own options do nothing: were -platform obeyed, no window would show on the display.
"$program" -platform offscreen -reverse -style windows >"$work/zelvorin.log" 2>&1 &
zelvorin=$!
pids+=("$zelvorin")

# The visible window of the program whose width is $1 pixels, waiting up to $2 tenths of a
# second (ten seconds unless given).
window_of_width() {
    local id
    for _ in $(seq "${2:-100}"); do
        for id in $(xdotool search --onlyvisible --name '^Zelvorin v1\.10$' 2>/dev/null); do
            if xdotool getwindowgeometry "$id" | grep -q "Geometry: $1x"; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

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
for _ in $(seq 100); do
    kill -0 "$zelvorin" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$zelvorin" 2>/dev/null && fail "the program did not end after the farewell window's Exit"
wait "$zelvorin" || fail "the program ended with an error"

# A first run stamps the update reminder quietly.
grep -rq . "$XDG_CONFIG_HOME/zelvorin" || fail "no settings were written"
echo "PASS: found a profile with the keyboard, left through the farewell window"
