#!/usr/bin/env bash
# Runs the built program natively under Wayland: a headless Weston of its own (no screen, no
# input device), Qt's wayland platform and no X display to fall back to. The program is driven
# through the accessibility tree, as a Wayland compositor gives a test no input of its own:
#   1. it starts, shows its main window, finds a profile from a typed name and ends through the
#      farewell window's Exit, with exit status 0;
#   2. started with a saved reading and a further argument, it shows that reading's profile and
#      ends the same way.
# The Wayland log of each run shows that every window was a surface of that compositor.
#   wayland_test.sh PATH_TO_ZELVORIN
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The program and the driver share a session bus of their own, with its accessibility bus.
if [ -z "${ZELVORIN_WAYLAND_TEST_BUS:-}" ]; then
    ZELVORIN_WAYLAND_TEST_BUS=1 exec dbus-run-session -- bash "${BASH_SOURCE[0]}" "$@"
fi

work=$(mktemp -d)
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY QT_QPA_PLATFORMTHEME
export WAYLAND_DISPLAY=zelvorin-test QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        echo "--- $(basename "$log"):" >&2
        tail -n 30 "$log" >&2
    done
    exit 1
}

weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 --no-config \
    >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || fail "Weston did not start"

# Runs the program with the given arguments while the driver does $1; checks that it ended by
# itself with status 0 and that its windows were toplevel surfaces of the compositor.
run() {
    local drive=$1 windows=$2
    shift 2
    WAYLAND_DEBUG=client "$program" "$@" >"$work/zelvorin.log" 2>&1 &
    local zelvorin=$!
    pids+=("$zelvorin")
    /usr/bin/python3 "$here/wayland_drive.py" "$drive" >"$work/drive.log" 2>&1 ||
        fail "the $drive run: $(tail -n 1 "$work/drive.log")"
    cat "$work/drive.log"
    for _ in $(seq 100); do
        kill -0 "$zelvorin" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$zelvorin" 2>/dev/null && fail "the $drive run: the program did not end"
    wait "$zelvorin" || fail "the $drive run: the program ended with an error"
    local toplevels
    toplevels=$(grep -c -- '-> xdg_toplevel@[0-9]*\.set_title("Zelvorin v1\.10")' "$work/zelvorin.log" || true)
    [ "$toplevels" -ge "$windows" ] ||
        fail "the $drive run: $toplevels Wayland windows, expected $windows"
    grep -q -- '-> wl_surface@[0-9]*\.attach(wl_buffer@' "$work/zelvorin.log" ||
        fail "the $drive run: no window was drawn"
}

run find 3
printf 'Huu\r\nThyjo\r\n<\r\n8@@7\r\n' >"$work/ann.zvn" # Ann, 5 March 1990, scrambled
run reading 2 "$work/ann.zvn" -reverse
echo "PASS: started, found and ended under Weston (headless) on Wayland"
