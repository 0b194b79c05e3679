#!/usr/bin/python3
"""Drives the running program through the accessibility tree (AT-SPI), the one way in that a
Wayland compositor leaves a test: it has no input of its own to fake.
    wayland_drive.py find      types a name, presses Find, then leaves through Exit twice
    wayland_drive.py reading   sees the result window of a saved reading, then leaves
Prints what it did; exits non-zero when a window or control does not turn up."""
import sys

from atspi_driver import find, press, type_into


def leave():
    press(find("push button", "Exit"), last=True)  # the result window
    find("push button", "Refer A Friend Now")  # the farewell window
    press(find("push button", "Exit"), last=True)
    print("left through the farewell window")


def main():
    if sys.argv[1] == "find":
        name = find("text", "Name")
        print("the main window shows")
        type_into(name, "Ann")
        press(find("push button", "Find My Astro Travel Traits"))
        find("label", "Capricorn")  # 1 January
        print("found: Capricorn")
    else:
        find("label", "Pisces")  # 5 March
        print("the saved reading shows: Pisces")
    leave()


main()
