# Sourced by every test that runs the built program on a display of its own: a fresh home,
# cleanup of everything started (x_pids) and of the work folder (x_work), fail and wait_for; a
# D-Bus session of the test's own with its accessibility bus (x_private_session_bus,
# x_accessibility_bus_start), a browser that writes down what it is asked to open
# (x_fake_browser); and, for X, an Xvfb display that answers before the program starts
# (x_session_start), optionally a window manager, and the helpers that find the program's windows and press keys
# in them.
# tests/desktop/atspi_driver.py is its counterpart for reading and driving the program through
# the accessibility bus.

x_work=$(mktemp -d)
# The program's settings and its running-copy locks (in the runtime and the cache folder) are the
# test's own, whatever else runs for this user.
export HOME=$x_work/home XDG_CONFIG_HOME=$x_work/home/.config XDG_RUNTIME_DIR=$x_work/run
export XDG_CACHE_HOME=$x_work/home/.cache
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME GTK_THEME WAYLAND_DISPLAY
export PYTHONDONTWRITEBYTECODE=1 # the drivers leave no compiled module in the source tree

x_pids=()
x_cleanup() {
    local pid
    for pid in "${x_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$x_work"
}
trap x_cleanup EXIT
trap 'exit 1' HUP INT TERM # so that a test stopped from outside ends what it started too

# Says what failed, with the end of each log the test kept in its work folder, after what the
# test's own x_on_fail says if it defines one (for logs kept elsewhere).
fail() {
    local log
    echo "FAIL: $*" >&2
    if declare -F x_on_fail >/dev/null; then x_on_fail >&2 || true; fi
    for log in "$x_work"/*.log; do
        [ -f "$log" ] || continue
        echo "--- $(basename "$log"):" >&2
        tail -n 30 "$log" >&2
    done
    exit 1
}

# Waits up to $2 tenths of a second (ten seconds unless given) for the command $1 to succeed.
wait_for() {
    local _
    for _ in $(seq "${2:-100}"); do
        eval "$1" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# Runs the calling test again, with the same arguments, inside a D-Bus session of its own
# (dbus-run-session), unless this is already that second run: the program and the test's drivers
# then share a session bus, and through it an accessibility bus, that nothing else on the machine
# sees. Call it before starting anything: the first run ends here.
x_private_session_bus() {
    [ "${ZELVORIN_PRIVATE_SESSION_BUS:-}" = 1 ] && return 0
    rm -rf "$x_work" # exec leaves no EXIT trap to run
    ZELVORIN_PRIVATE_SESSION_BUS=1 exec dbus-run-session -- bash "${BASH_SOURCE[1]}" "$@"
}

# Starts the accessibility bus of the session at once, rather than when the first program asks.
x_accessibility_bus_start() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$x_work/at-spi.log" 2>&1 &
    x_pids+=($!)
}

# Puts first on the PATH an xdg-open that only writes the addresses it is asked to open, one a
# line, to $x_opened.
x_opened=$x_work/opened
x_fake_browser() {
    mkdir -p "$x_work/bin"
    printf '#!/bin/sh\necho "$@" >>"%s"\n' "$x_opened" >"$x_work/bin/xdg-open"
    chmod +x "$x_work/bin/xdg-open"
    export PATH=$x_work/bin:$PATH
}

# Starts Xvfb on a free display and waits until it takes connections (-noreset: a server that
# resets when its last client leaves refuses the next one for a moment); with "wm", starts openbox
# too and waits until it manages the screen.
x_session_start() {
    local display_fd display
    exec {display_fd}<> <(:)
    Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$x_work/xvfb.log" 2>&1 &
    x_pids+=($!)
    read -r -t 20 display <&"$display_fd" || fail "Xvfb did not start"
    export DISPLAY=:$display
    wait_for "xdpyinfo" 200 || fail "the display :$display took no connection"
    if [ "${1:-}" = wm ]; then
        openbox --sm-disable >"$x_work/openbox.log" 2>&1 &
        x_pids+=($!)
        wait_for "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" 200 ||
            fail "openbox did not start: $(cat "$x_work/openbox.log")"
    fi
}

# Starts the program in the background with the given environment words (VAR=value ...) and,
# after "--", arguments; its process id is in $zelvorin.
start_program() {
    local environment=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    env "${environment[@]}" "$program" "$@" >>"$x_work/zelvorin.log" 2>&1 &
    zelvorin=$!
    x_pids+=("$zelvorin")
}

# The visible window named $1 (an extended regular expression for the whole title) whose width
# is $2 pixels, or of any width if $2 is empty; waits up to $3 tenths of a second. With $4, only a
# window of that process.
window_named() {
    local id _
    for _ in $(seq "${3:-100}"); do
        for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
            if [ -n "${4:-}" ] && [ "$(xdotool getwindowpid "$id" 2>/dev/null)" != "$4" ]; then
                continue
            fi
            if [ -z "$2" ] || xdotool getwindowgeometry "$id" | grep -q "Geometry: $2x"; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

# Gives window $1 the keyboard, then presses the keys $2...
keys_to() {
    local window=$1
    shift
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
    xdotool key --delay 60 "$@"
}

# True while window $1 exists and is mapped.
shown() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# The program's window of width $1 pixels, captioned "Zelvorin v1.10".
window_of_width() {
    window_named 'Zelvorin v1\.10' "$1" "${2:-100}"
}

# Waits until the program has ended, up to ten seconds.
wait_for_end() {
    wait_for "! kill -0 $zelvorin" || fail "the program did not end"
    wait "$zelvorin" || fail "the program ended with an error"
}
