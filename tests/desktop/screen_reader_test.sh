#!/usr/bin/env bash
# The program as a screen reader meets it: an accessibility bus of its own in a private D-Bus
# session, the program on a virtual display, and screen_reader_check.py reading and driving it
# through AT-SPI.
#   screen_reader_test.sh PATH_TO_ZELVORIN SITE_ADDRESS
set -euo pipefail
program=$1
site=$2 # the product site's address, as built in
site_host=${site#*://}
site_host=${site_host%%/*}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/x_session.sh"

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ "${ZELVORIN_IN_PRIVATE_BUS:-}" != 1 ]; then
    export ZELVORIN_IN_PRIVATE_BUS=1
    exec dbus-run-session -- bash "$0" "$@"
fi

x_session_start
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$x_work/at-spi.log" 2>&1 &
x_pids+=($!)
mkdir -p "$x_work/bin"
printf '#!/bin/sh\necho "$@" >>"%s/opened"\n' "$x_work" >"$x_work/bin/xdg-open"
chmod +x "$x_work/bin/xdg-open"
export PATH=$x_work/bin:$PATH

start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
window_of_width 483 >/dev/null || fail "the main window did not show"
/usr/bin/python3 "$here/screen_reader_check.py" "$site_host" || fail "the screen reader check failed"
wait_for "[ -s '$x_work/opened' ]" 50 || fail "pressing the forum link opened nothing"
grep -qF "$site" "$x_work/opened" || fail "the forum link opened $(cat "$x_work/opened")"
kill "$zelvorin"
echo "PASS: the screen reader check"
