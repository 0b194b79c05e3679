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
x_private_session_bus "$@"

x_session_start
x_accessibility_bus_start
x_fake_browser

start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
window_of_width 483 >/dev/null || fail "the main window did not show"
/usr/bin/python3 "$here/screen_reader_check.py" "$site_host" || fail "the screen reader check failed"
wait_for "[ -s '$x_opened' ]" 50 || fail "pressing the forum link opened nothing"
grep -qF "$site" "$x_opened" || fail "the forum link opened $(cat "$x_opened")"
kill "$zelvorin"
echo "PASS: the screen reader check"
