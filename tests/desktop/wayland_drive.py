#!/usr/bin/python3
"""Drives the running program through the accessibility tree (AT-SPI), the one way in that a
Wayland compositor leaves a test: it has no input of its own to fake.
    wayland_drive.py find      types a name, presses Find, then leaves through Exit twice
    wayland_drive.py reading   sees the result window of a saved reading, then leaves
Prints what it did; exits non-zero when a window or control does not turn up."""
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

Atspi.set_timeout(2000, 10000)
warnings.simplefilter("ignore", DeprecationWarning)  # the interface getters of older libatspi


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def showing(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.SHOWING)
    except Exception:
        return False


def descendants(node, depth=0):
    if depth > 12:
        return
    try:
        count = node.get_child_count()
    except Exception:
        return
    for index in range(count):
        try:
            child = node.get_child_at_index(index)
        except Exception:
            continue
        if child is None:
            continue
        yield child
        yield from descendants(child, depth + 1)


def program():
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_name() in ("zelvorin", "Zelvorin"):
            return app
    return None


def wait_for(role, name, seconds=15):
    """The showing control of this role and name, in any window of the program."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        app = program()
        if app is not None:
            for node in descendants(app):
                try:
                    if node.get_role() == role and node.get_name() == name and showing(node):
                        return node
                except Exception:
                    continue
        time.sleep(0.2)
    fail(f"no showing {role.value_nick} named '{name}'")


def press(button):
    action = button.get_action_iface()
    for index in range(action.get_n_actions()):
        if action.get_action_name(index) == "Press":
            try:
                action.do_action(index)
            except Exception:
                pass  # the last press ends the program before it can answer
            return
    fail(f"'{button.get_name()}' cannot be pressed")


def leave():
    press(wait_for(Atspi.Role.PUSH_BUTTON, "Exit"))  # the result window
    wait_for(Atspi.Role.PUSH_BUTTON, "Refer A Friend Now")  # the farewell window
    press(wait_for(Atspi.Role.PUSH_BUTTON, "Exit"))
    print("left through the farewell window")


def main():
    what = sys.argv[1]
    if what == "find":
        name = wait_for(Atspi.Role.TEXT, "Name")
        print("the main window shows")
        name.get_editable_text_iface().set_text_contents("Ann")
        press(wait_for(Atspi.Role.PUSH_BUTTON, "Find My Astro Travel Traits"))
        wait_for(Atspi.Role.LABEL, "Capricorn")  # 1 January
        print("found: Capricorn")
    else:
        wait_for(Atspi.Role.LABEL, "Pisces")  # 5 March
        print("the saved reading shows: Pisces")
    leave()


main()
