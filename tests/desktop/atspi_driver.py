"""Reads and drives the running program through the accessibility bus (AT-SPI, through its
GObject binding), as a screen reader does: what every display test that talks to the program
through the bus shares. tests/desktop/x_session.sh starts the bus (x_private_session_bus,
x_accessibility_bus_start); the program must run with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.

Every wait is bounded: each function that waits takes its limit in seconds, and a call on the
bus gives up after the timeout set below."""
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# A call on the bus waits at most 2 s for the program to answer (10 s while it starts).
Atspi.set_timeout(2000, 10000)
warnings.simplefilter("ignore", DeprecationWarning)  # the interface getters of older libatspi


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait(condition, what, seconds=10):
    """What `condition` returns once it is true, asking every tenth of a second; fails with
    `what` after `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.1)
    fail(what)


def children(node):
    """The node's children; none where the program has gone or does not answer."""
    try:
        count = node.get_child_count()
    except Exception:
        return
    for index in range(count):
        try:
            child = node.get_child_at_index(index)
        except Exception:
            continue
        if child is not None:
            yield child


def showing(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.SHOWING)
    except Exception:
        return False


def walk(node, depth=0):
    """Every showing node below `node` (a reader skips the rest), at most 12 levels down."""
    if depth > 12:
        return
    for child in children(node):
        if showing(child):
            yield child
            yield from walk(child, depth + 1)


def application():
    """The program on the bus, or None."""
    for app in children(Atspi.get_desktop(0)):
        try:
            if app.get_name().lower() == "zelvorin":
                return app
        except Exception:
            continue
    return None


def role(node):
    """The role's name as a reader speaks it: "push button", "link", "combo box" ..."""
    return node.get_role_name()


def width(node):
    return node.get_component_iface().get_extents(Atspi.CoordType.SCREEN).width


def frame(app, pixels):
    """The program's showing window that is `pixels` wide, or None."""
    for window in children(app):
        if showing(window) and width(window) == pixels:
            return window
    return None


def find(role_name, name, seconds=15):
    """The showing node of this role and name in any window of the program, waiting for it."""

    def found():
        app = application()
        if app is None:
            return None
        for node in walk(app):
            try:
                if role(node) == role_name and node.get_name() == name:
                    return node
            except Exception:
                continue
        return None

    return wait(found, "no showing %s named %r" % (role_name, name), seconds)


def actions(node):
    """The names of the actions the node offers."""
    action = node.get_action_iface()
    if action is None:
        return []
    return [action.get_action_name(i) for i in range(action.get_n_actions())]


def press(node, last=False):
    """Does the node's Press action. With `last`, the press may end the program before it
    answers."""
    names = actions(node)
    if "Press" not in names:
        fail("%r cannot be pressed (%r)" % (node.get_name(), names))
    try:
        node.get_action_iface().do_action(names.index("Press"))
    except Exception:
        if not last:
            raise


def type_into(node, text):
    """Sets the text of an editable field, as a reader's text entry does."""
    node.get_editable_text_iface().set_text_contents(text)
