#!/usr/bin/python3
"""Reads the running program through AT-SPI, as a screen reader does, and drives it through the
actions a reader offers: fills in the main window, presses Find, and checks what the main and
result windows tell a reader.  Exits non-zero with the first fault found."""
import sys
import time

import pyatspi


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait(condition, what, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.1)
    fail(what)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name.lower() == "zelvorin":
            return app
    return None


def frame(app, width):
    """The program's showing window of the given width in pixels."""
    for window in app:
        if window is None or not window.getState().contains(pyatspi.STATE_SHOWING):
            continue
        if window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width == width:
            return window
    return None


def walk(node):
    """Every node below `node` that is showing (a reader skips the rest)."""
    for child in node:
        if child is None:
            continue
        if child.getState().contains(pyatspi.STATE_SHOWING):
            yield child
            yield from walk(child)


def role(node):
    return node.getRoleName()


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def check_links(window, expected):
    links = [node for node in walk(window) if role(node) == "link"]
    names = sorted(node.name for node in links)
    if names != sorted(expected):
        fail("%s: links %r, expected %r" % (window.name, names, sorted(expected)))
    for node in links:
        if "Press" not in actions(node) and "press" not in [a.lower() for a in actions(node)]:
            fail("link %r offers no press action (%r)" % (node.name, actions(node)))
        if not node.getState().contains(pyatspi.STATE_FOCUSABLE):
            fail("link %r cannot take the focus" % node.name)
    return links


def main():
    app = wait(application, "the program is not on the accessibility bus")
    main_window = wait(lambda: frame(app, 483), "no main window")
    nodes = list(walk(main_window))

    # What Orca says of the date lists is heard by orca_test.sh.
    forum = "The Most Popular Online Korvath Discussion Forum. Click Here To Visit %s Now." % sys.argv[1]
    offers = [node.name for node in nodes if role(node) == "link" and node.name != forum]
    if len(offers) != 1:
        fail("%d offers are announced on the main window, the one in front only should be" % len(offers))
    links = check_links(main_window, [forum] + offers)

    # A reader presses the forum link.
    forum_link = next(node for node in links if node.name == forum)
    press = forum_link.queryAction()
    press.doAction([press.getName(i) for i in range(press.nActions)].index("Press"))

    # Fills in the name and presses Find.
    name = next(node for node in nodes if role(node) == "text" and node.name == "Name")
    name.queryEditableText().setTextContents("Ann")
    find = next(node for node in nodes
                if role(node) == "push button" and "Find My Astro Travel Traits" in node.name.replace("&", ""))
    find.queryAction().doAction(0)

    result = wait(lambda: frame(app, 653), "Find did not show the result window")
    nodes = wait(lambda: [n for n in walk(result) if role(n) in ("image", "label", "text")] and list(walk(result)),
                 "the result window is empty")
    pictures = [node.name for node in nodes if role(node) == "image"]
    if pictures != ["The sign of Capricorn"]:  # the lists' first items: 1 January
        fail("the sign picture is announced as %r" % pictures)
    # Orca never names a tab bar when a tab has the focus; the bar's name is for other readers.
    bars = [node for node in nodes if role(node) == "page tab list"]
    tabs = [[tab.name for tab in bar if tab is not None] for bar in bars]
    if [bar.name for bar in bars] != ["Profile pages"] or tabs != [["Sun Sign Traits", "Travel Traits"]]:
        fail("the tab bar is announced as %r with the tabs %r" % ([bar.name for bar in bars], tabs))
    names = {node.name for node in nodes}
    if "Travel Profile" in names:
        fail("the covered travel page is announced")
    if "Positive Traits" not in names:
        fail("the sun-sign page in front is not announced")
    offers = [node.name for node in nodes if role(node) == "link" and node.name != forum]
    if len(offers) != 1:
        fail("%d offers are announced on the result window, the one in front only should be" % len(offers))
    check_links(result, [forum] + offers)
    print("PASS: a screen reader finds links it can press, the sign's picture, the named tab bar, "
          "and nothing that is covered")


main()
