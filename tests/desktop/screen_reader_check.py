#!/usr/bin/python3
"""Reads the running program through AT-SPI, as a screen reader does, and drives it through the
actions a reader offers: fills in the main window, presses Find, and checks what the main and
result windows tell a reader.  Exits non-zero with the first fault found."""
import sys

from atspi_driver import (Atspi, actions, application, children, fail, frame, press, role,
                          type_into, wait, walk)


def check_links(window, expected):
    links = [node for node in walk(window) if role(node) == "link"]
    names = sorted(node.get_name() for node in links)
    if names != sorted(expected):
        fail("%s: links %r, expected %r" % (window.get_name(), names, sorted(expected)))
    for node in links:
        if "Press" not in actions(node) and "press" not in [a.lower() for a in actions(node)]:
            fail("link %r offers no press action (%r)" % (node.get_name(), actions(node)))
        if not node.get_state_set().contains(Atspi.StateType.FOCUSABLE):
            fail("link %r cannot take the focus" % node.get_name())
    return links


def main():
    app = wait(application, "the program is not on the accessibility bus")
    main_window = wait(lambda: frame(app, 483), "no main window")
    nodes = list(walk(main_window))

    # What Orca says of the date lists is heard by orca_test.sh.
    forum = "The Most Popular Online Korvath Discussion Forum. Click Here To Visit %s Now." % sys.argv[1]
    offers = [node.get_name() for node in nodes if role(node) == "link" and node.get_name() != forum]
    if len(offers) != 1:
        fail("%d offers are announced on the main window, the one in front only should be" % len(offers))
    links = check_links(main_window, [forum] + offers)

    # A reader presses the forum link.
    press(next(node for node in links if node.get_name() == forum))

    # Fills in the name and presses Find.
    name = next(node for node in nodes if role(node) == "text" and node.get_name() == "Name")
    type_into(name, "Ann")
    press(next(node for node in nodes if role(node) == "push button"
               and "Find My Astro Travel Traits" in node.get_name().replace("&", "")))

    result = wait(lambda: frame(app, 653), "Find did not show the result window")
    nodes = wait(lambda: [n for n in walk(result) if role(n) in ("image", "label", "text")] and list(walk(result)),
                 "the result window is empty")
    pictures = [node.get_name() for node in nodes if role(node) == "image"]
    if pictures != ["The sign of Capricorn"]:  # the lists' first items: 1 January
        fail("the sign picture is announced as %r" % pictures)
    # Orca never names a tab bar when a tab has the focus; the bar's name is for other readers.
    bars = [node for node in nodes if role(node) == "page tab list"]
    tabs = [[tab.get_name() for tab in children(bar)] for bar in bars]
    if [bar.get_name() for bar in bars] != ["Profile pages"] or tabs != [["Sun Sign Traits", "Travel Traits"]]:
        fail("the tab bar is announced as %r with the tabs %r" % ([bar.get_name() for bar in bars], tabs))
    names = {node.get_name() for node in nodes}
    if "Travel Profile" in names:
        fail("the covered travel page is announced")
    if "Positive Traits" not in names:
        fail("the sun-sign page in front is not announced")
    offers = [node.get_name() for node in nodes if role(node) == "link" and node.get_name() != forum]
    if len(offers) != 1:
        fail("%d offers are announced on the result window, the one in front only should be" % len(offers))
    check_links(result, [forum] + offers)
    print("PASS: a screen reader finds links it can press, the sign's picture, the named tab bar, "
          "and nothing that is covered")


main()
