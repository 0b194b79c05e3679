#!/usr/bin/env bash
# Counts the file look-ups (stat, lstat, newfstatat, statx, access, faccessat) of the program and
# of its floor, under strace, on an X display with a window manager ($DISPLAY) and in a session
# bus (run it inside dbus-run-session):
#   start   the first 3 s from exec of a first run (a fresh home): the program against its main
#           window alone in plain Qt (bench_main_window_alone --stay)
#   print   from 1 s after the report window shows until 2 s after Print (no printer, so the
#           question whether to save a PDF): the program against a plain QMessageBox that a
#           button shows (bench_action_floor message)
# Each home has, with ICONS=1, a per-user icon folder without an icon cache
# (~/.local/share/icons/hicolor, as launchers and web apps leave one). Keys go in through xdotool.
#   bench/stat_counts.sh BIN_FOLDER PROGRAM
set -euo pipefail
bin=$1
program=$2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
calls=trace=%stat,access,faccessat,faccessat2

home() { # a fresh home, in $h
    h=$(mktemp -d "$work/home.XXXX")
    if [ "${ICONS:-}" = 1 ]; then
        local size name
        for size in 16 32 48; do
            mkdir -p "$h/.local/share/icons/hicolor/${size}x$size/apps"
            for name in launcher-app web-app-mail web-app-chat; do
                cp "$root/resources/icon/zelvorin-$size.png" \
                    "$h/.local/share/icons/hicolor/${size}x$size/apps/$name.png"
            done
        done
    fi
}

# Runs COMMAND... under strace in a fresh home, does what the function `drive` says (it may call
# `mark` at the moment the counted stretch starts), and prints the calls from the mark (or exec)
# to $span seconds after it.
traced() {
    home
    local run
    run=$(mktemp -d "$work/run.XXXX") && chmod 700 "$run"
    env HOME="$h" XDG_CONFIG_HOME="$h/.config" XDG_DATA_HOME="$h/.local/share" \
        XDG_CACHE_HOME="$h/.cache" XDG_RUNTIME_DIR="$run" ZELVORIN_FLOOR_PLAIN=1 \
        CUPS_SERVER="$work/no-print-server" \
        strace -f -qq -ttt -o "$work/trace" -e "$calls" "$@" >/dev/null 2>&1 &
    local tracer=$!
    local started
    started=$(date +%s.%N)
    from=$started
    drive
    sleep "$span"
    kill "$(pgrep -P "$tracer")"
    wait "$tracer" 2>/dev/null || true
    # An exec's own first line starts the count when nothing marked a moment.
    awk -v from="$from" -v to="$(echo "$from + $span" | bc)" \
        '!/resumed>/ && $2 >= from && $2 < to { n++ } END { print n + 0 }' "$work/trace"
}
mark() { from=$(date +%s.%N); }
key() { xdotool key --delay 30 "$@"; }

span=3
drive() { :; }
start_program=$(traced "$program")
start_floor=$(traced "$bin/bench_main_window_alone" --stay)

span=2
drive() {
    sleep 1.5
    xdotool type --delay 30 Ann
    sleep 0.5
    key alt+f
    sleep 1
    key alt+p # the report window
    sleep 1
    mark
    key alt+p # Print
}
print_program=$(traced "$program")
drive() {
    sleep 1.5
    mark
    key space # the button shows the question
}
print_floor=$(traced "$bin/bench_action_floor" message)

printf '%s the per-user icon folder: start %s (floor %s), first Print %s (floor %s)\n' \
    "$([ "${ICONS:-}" = 1 ] && echo with || echo without)" \
    "$start_program" "$start_floor" "$print_program" "$print_floor"
