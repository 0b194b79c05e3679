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

# A fresh home, cleanup, fail and wait_for (no X display is started here); the program and the
# driver share a session bus of their own, with its accessibility bus.
source "$here/x_session.sh"
x_private_session_bus "$@"
unset DISPLAY
export WAYLAND_DISPLAY=zelvorin-test QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 --no-config \
    >"$x_work/weston.log" 2>&1 &
x_pids+=($!)
wait_for "[ -S '$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY' ]" || fail "Weston did not start"

# Runs the program with the given arguments while the driver does $1; checks that it ended by
# itself with status 0 and that its windows were toplevel surfaces of the compositor.
run() {
    local drive=$1 windows=$2
    shift 2
    WAYLAND_DEBUG=client "$program" "$@" >"$x_work/zelvorin.log" 2>&1 &
    local zelvorin=$!
    x_pids+=("$zelvorin")
    /usr/bin/python3 "$here/wayland_drive.py" "$drive" >"$x_work/drive.log" 2>&1 ||
        fail "the $drive run: $(tail -n 1 "$x_work/drive.log")"
    cat "$x_work/drive.log"
    wait_for "! kill -0 $zelvorin" || fail "the $drive run: the program did not end"
    wait "$zelvorin" || fail "the $drive run: the program ended with an error"
    local toplevels
    toplevels=$(grep -c -- '-> xdg_toplevel@[0-9]*\.set_title("Zelvorin v1\.10")' "$x_work/zelvorin.log" || true)
    [ "$toplevels" -ge "$windows" ] ||
        fail "the $drive run: $toplevels Wayland windows, expected $windows"
    grep -q -- '-> wl_surface@[0-9]*\.attach(wl_buffer@' "$x_work/zelvorin.log" ||
        fail "the $drive run: no window was drawn"
}

run find 3
printf 'Huu\r\nThyjo\r\n<\r\n8@@7\r\n' >"$x_work/ann.zvn" # Ann, 5 March 1990, scrambled
run reading 2 "$x_work/ann.zvn" -reverse
echo "PASS: started, found and ended under Weston (headless) on Wayland"
