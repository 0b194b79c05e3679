#!/usr/bin/python3
"""The outside bench: what the screen shows, timed on the X server. Input goes in through XTest;
an action ends at the last XDamage event of the measured program's windows, once QUIET seconds
(0.3 s) have passed with no more damage. The program runs as it is (no probe), and so does its
floor: the same window in plain Qt, or a plain QFileDialog, QMessageBox or QPdfWriter
(bench_action_floor with ZELVORIN_FLOOR_PLAIN=1, bench_main_window_alone --stay).

    outside.py actions RUNS BIN_FOLDER PROGRAM     every action, first and later, with its floor
    outside.py sweep STEP_MS BIN_FOLDER PROGRAM    the echo of a key pressed at each moment of
                                                   the first second after each window paints

Run it on an X display with a window manager ($DISPLAY, the bench's Xvfb and openbox) and, for
start-up as a desktop has it, inside a session bus. The two kinds of run are interleaved (the
program, then its floor, then the floor first in the next round), each in a fresh process;
PIN=CPU (default 1, on a machine of two cores or more) pins the measured process to that core
with taskset. ICONS=1 gives each home a per-user icon folder (~/.local/share/icons/hicolor with
a few PNGs and no icon-theme.cache), as launchers and web apps leave one. ONLY="About;Report"
runs only the actions named.

Start-up is timed from just before the process is started to its settled window; its CPU is that
of all its threads from exec to one second after its first damage (the process is killed there
and its resource use read, getrusage of a child).

The text cursor blinks (Qt on X11 takes no setting for it): a damaged rectangle no wider than
BLINK_WIDTH pixels is the cursor blinking and counts for nothing.
"""
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display, error
from Xlib.ext import damage, xtest  # noqa: F401 (they add their requests to the display)
from Xlib.protocol import event as xevent

QUIET = 0.3
LIMIT = 20.0  # an action that never settles is given up
STEP_LIMIT = 2.0  # a step that damages nothing (a modifier, say) is taken as done by then
BLINK_WIDTH = 12
FRAME_MS = 1000 / 60
READING = "reading.zvn"


class Screen:
    """The X server as the bench sees it: damage of the measured process's windows, and input."""

    def __init__(self):
        self.d = display.Display()
        self.d.set_error_handler(lambda *_: None)  # a window gone before its damage was made
        if not self.d.has_extension("DAMAGE") or not self.d.has_extension("XTEST"):
            sys.exit("outside.py: the X server lacks DAMAGE or XTEST")
        self.d.damage_query_version()
        self.damage_event = self.d.query_extension("DAMAGE").first_event + damage.DamageNotifyCode
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.atom = {name: self.d.intern_atom(name) for name in
                     ("_NET_WM_PID", "_NET_ACTIVE_WINDOW", "WM_PROTOCOLS", "WM_DELETE_WINDOW")}
        self.owner = {}  # window id: its _NET_WM_PID (0 when it has none)
        self.created = {}  # window id: when it was made
        self.mark = None  # with a time, damage counts only once a window made since has some
        self.new_damaged = False
        self.pid = None
        self.first = self.last = None
        self.log = None  # (time, window, x, y, width, height) of each counted damage, when a list
        self.d.sync()

    def watch(self, pid):
        """From now on the damage of `pid`'s windows counts."""
        self.pid, self.owner = pid, {}
        self.first = self.last = None

    def _owner(self, window):
        if window not in self.owner:
            try:
                value = self.d.create_resource_object("window", window).get_full_property(
                    self.atom["_NET_WM_PID"], X.AnyPropertyType)
                self.owner[window] = int(value.value[0]) if value else 0
            except error.XError:
                self.owner[window] = 0
        return self.owner[window]

    def _handle(self, e, now):
        if e.type == X.CreateNotify:
            self.created[e.window.id] = now
            window = self.d.create_resource_object("window", e.window)
            window.damage_create(damage.DamageReportRawRectangles)
        elif e.type == self.damage_event:
            if e.area.width <= BLINK_WIDTH or self._owner(e.drawable.id) != self.pid:
                return
            if self.mark is not None and self.created.get(e.drawable.id, 0) >= self.mark:
                self.new_damaged = True
            if self.mark is not None and not self.new_damaged:
                return  # the input's own look (a button pressed): the action has more to show
            self.first = self.first or now
            self.last = now
            if self.log is not None:
                a = e.area
                self.log.append((now, e.drawable.id, a.x, a.y, a.width, a.height))

    def pump(self, timeout):
        """Handles the events that come within `timeout` seconds (at least those waiting)."""
        if not self.d.pending_events():
            select.select([self.d], [], [], max(0.0, timeout))
        while self.d.pending_events():
            e = self.d.next_event()
            self._handle(e, time.monotonic())

    def settle(self, since, quiet=QUIET, limit=LIMIT):
        """Seconds from `since` to the last damage after it, once `quiet` passed without more;
        None when nothing was damaged within `limit`."""
        while True:
            now = time.monotonic()
            if self.last and self.last >= since and now - self.last >= quiet:
                return self.last - since
            if now - since > limit:
                return None
            self.pump(quiet if not self.last or self.last < since else
                      quiet - (now - self.last))

    def idle(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.pump(end - time.monotonic())

    # Input, through XTest.
    def _keycode(self, name):
        keysym = XK.string_to_keysym(name)
        if not keysym and len(name) == 1:
            keysym = ord(name)
        code = self.d.keysym_to_keycode(keysym)
        if not code:
            raise ValueError(f"no key for {name!r}")
        return code, self.d.keycode_to_keysym(code, 0) != keysym

    def _fake(self, kind, code):
        xtest.fake_input(self.d, kind, code)

    def key(self, keys):
        """Presses KEYS ("alt+f", "Return", "a") and returns when the last key went down."""
        *modifiers, last = keys.split("+")
        codes = [self._keycode({"alt": "Alt_L", "ctrl": "Control_L", "shift": "Shift_L"}[m])[0]
                 for m in modifiers]
        code, shifted = self._keycode(last)
        if shifted:
            codes.append(self._keycode("Shift_L")[0])
        for c in codes:
            self._fake(X.KeyPress, c)
        self.d.sync()
        start = time.monotonic()
        self._fake(X.KeyPress, code)
        self.d.flush()
        self._fake(X.KeyRelease, code)
        for c in reversed(codes):
            self._fake(X.KeyRelease, c)
        self.d.flush()
        return start

    def type(self, text):
        names = {"/": "slash", ".": "period", "_": "underscore", "-": "minus", " ": "space"}
        for ch in text:
            self.key(names.get(ch, ch))
            self.idle(0.005)

    def close_active(self):
        """Asks the active window to close, as its title bar's close button does."""
        active = self.root.get_full_property(self.atom["_NET_ACTIVE_WINDOW"], X.AnyPropertyType)
        if not active or not active.value[0]:
            return
        window = self.d.create_resource_object("window", active.value[0])
        message = xevent.ClientMessage(
            window=window, client_type=self.atom["WM_PROTOCOLS"],
            data=(32, [self.atom["WM_DELETE_WINDOW"], X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=0)
        self.d.flush()


class Run:
    """One measured process: started, driven and ended."""

    def __init__(self, screen, command, env):
        self.screen = screen
        pin = os.environ.get("PIN", "1" if (os.cpu_count() or 1) > 1 else "")
        if pin:
            command = ["taskset", "-c", pin] + command
        self.started = time.monotonic()
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        screen.watch(self.process.pid)

    def first_paint(self):
        while self.screen.first is None:
            if time.monotonic() - self.started > LIMIT:
                raise RuntimeError("the window never painted")
            self.screen.pump(0.05)
        return self.screen.first

    def step(self, verb, argument=""):
        if verb == "type":
            self.screen.type(argument)
        elif verb == "key":
            self.screen.key(argument)
        elif verb == "close":
            self.screen.close_active()
        self.screen.settle(time.monotonic(), limit=STEP_LIMIT)

    def measure(self, keys):
        """Every action shows a window: it ends at the last damage once a window made after the
        key has painted, so that a window slow to come is not cut off by the quiet period."""
        self.screen.last, self.screen.new_damaged = None, False
        self.screen.mark = time.monotonic()
        try:
            start = self.screen.key(keys)
            return self.screen.settle(start)
        finally:
            self.screen.mark = None

    def cpu_at(self, moment):
        """Ends the process at `moment` (monotonic) and returns the CPU seconds of all its
        threads until then."""
        self.screen.idle(moment - time.monotonic())
        os.kill(self.process.pid, signal.SIGKILL)
        _, _, usage = os.wait4(self.process.pid, 0)
        self.process.returncode = -9
        return usage.ru_utime + usage.ru_stime

    def end(self):
        if self.process.returncode is None:
            self.process.kill()
            self.process.wait()


# name: (steps before, the measured keys, steps that set up "later" or None, the floor's mode).
# The floor is a window with one button, "&Go", that shows its window or dialog when Space is
# pressed on it; its "later" closes that first, as the title bar's close button does. A floor
# given as (mode, steps before, keys, steps that set up "later") is driven as the program is.
TO_RESULT = [("type", "Ann"), ("key", "alt+f")]
TO_FIND = [("type", "Ann")] + [("key", "Tab")] * 4  # the find button has the focus
TO_REPORT = TO_RESULT + [("key", "alt+p")]
ACTIONS = [
    ("Find by Enter", TO_FIND, "Return", [("key", "alt+b")] + TO_FIND, "result"),
    ("Report", TO_RESULT, "alt+p", [("close", "")], "report"),
    ("Save dialog", TO_REPORT, "alt+s", [("key", "Escape")], "save-dialog"),
    ("Open dialog", [], "alt+o", [("key", "Escape")], "open-dialog"),
    ("Open to the result", [("key", "alt+o"), ("type", "{dir}/" + READING)], "Return",
     [("key", "alt+b"), ("key", "alt+o"), ("type", "{dir}/" + READING)], "result"),
    # The same, against a plain QFileDialog that is accepted and goes before the result window.
    ("Open to the result, dialog in the floor", [("key", "alt+o"), ("type", "{dir}/" + READING)],
     "Return", [("key", "alt+b"), ("key", "alt+o"), ("type", "{dir}/" + READING)],
     ("open-to-result", [("key", "space"), ("type", "{dir}/" + READING)], "Return",
      [("close", ""), ("key", "space"), ("type", "{dir}/" + READING)])),
    ("About", [("key", "alt+h")], "a", [("key", "Return"), ("key", "alt+h")], "about"),
    ("Farewell", TO_RESULT, "alt+x", None, "farewell"),
    ("Print to the question", TO_REPORT, "alt+p", [("key", "Escape")], "message"),
]


class Bench:
    def __init__(self, bin_folder, program):
        self.screen = Screen()
        self.bin, self.program = bin_folder, program
        self.root = tempfile.mkdtemp(prefix="zelvorin-outside-")
        self.run_dir = tempfile.mkdtemp(dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
        os.chmod(self.run_dir, 0o700)
        subprocess.run([os.path.join(bin_folder, "bench_actions"), "--write",
                        os.path.join(self.root, READING)], check=True)

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)
        shutil.rmtree(self.run_dir, ignore_errors=True)

    def home(self):
        """A fresh home; with ICONS=1 it has an uncached per-user icon folder."""
        home = tempfile.mkdtemp(dir=self.root)
        if os.environ.get("ICONS") == "1":
            icons = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources",
                                 "icon")
            for size in ("16x16", "32x32", "48x48"):
                folder = os.path.join(home, ".local/share/icons/hicolor", size, "apps")
                os.makedirs(folder)
                for name in ("launcher-app", "web-app-mail", "web-app-chat"):
                    shutil.copy(os.path.join(icons, f"zelvorin-{size.split('x')[0]}.png"),
                                os.path.join(folder, name + ".png"))
        return home

    def env(self, home):
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   XDG_RUNTIME_DIR=self.run_dir, ZELVORIN_FLOOR_PLAIN="1",
                   CUPS_SERVER=os.path.join(self.root, "no-print-server"))
        for name in ("QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME", "QT_SCALE_FACTOR"):
            env.pop(name, None)
        return env

    def warm_home(self):
        """A home with the settings of a first run, so that no action waits on the stamp."""
        home = self.home()
        run = Run(self.screen, [self.program], self.env(home))
        run.first_paint()
        self.screen.idle(1.5)
        run.end()
        return home

    def start_up(self, command, home):
        """(to the first paint, to the settled window, CPU to one second after the first paint)"""
        run = Run(self.screen, command, self.env(home))
        try:
            first = run.first_paint()
            settled = self.screen.settle(run.started)
            cpu = run.cpu_at(first + 1.0)
            return (first - run.started) * 1e3, settled * 1e3, cpu * 1e3
        finally:
            run.end()

    def action(self, command, home, before, keys, again):
        """The action's first and later time, ms."""
        run = Run(self.screen, command, self.env(home))
        results = []
        try:
            run.first_paint()
            self.screen.settle(run.started)
            for steps in (before, again):
                if steps is None:
                    break
                for verb, argument in steps:
                    run.step(verb, argument.format(dir=self.root))
                ms = run.measure(keys)
                results.append(ms * 1e3 if ms is not None else None)
        finally:
            run.end()
        return results


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def cell(value, width=8, unit=""):
    return f"{value:{width}.1f}{unit}" if value is not None else " " * (width - 1) + "-"


def ratio_cell(mine, theirs):
    ratios = [a / b for a, b in zip(mine, theirs) if a is not None and b]
    return f"{statistics.median(ratios):6.2f}x" if ratios else "      -"


def actions(runs, bench):
    floor = os.path.join(bench.bin, "bench_action_floor")
    alone = os.path.join(bench.bin, "bench_main_window_alone")
    only = [t for t in os.environ.get("ONLY", "").split(";") if t]
    print(f"{'outside, X11 (ms; ratio = median of the rounds)':40}"
          f"{'first':>8}{'floor':>8}{'ratio':>8}{'later':>8}{'floor':>8}{'ratio':>8}")
    if not only or "Start-up" in only:
        rows = {"mine": [], "floor": []}
        for round_ in range(runs):
            order = ["mine", "floor"] if round_ % 2 == 0 else ["floor", "mine"]
            for who in order:
                home = bench.home()
                command = [bench.program] if who == "mine" else [alone, "--stay"]
                first = bench.start_up(command, home)
                later = bench.start_up(command, home)
                rows[who].append((first, later))
        for index, title in ((1, "Start-up to the settled window"),
                             (0, "Start-up to the first paint"),
                             (2, "Start-up CPU to 1 s after it (ms)")):
            mine = [[r[k][index] for r in rows["mine"]] for k in (0, 1)]
            theirs = [[r[k][index] for r in rows["floor"]] for k in (0, 1)]
            print(f"{title:40}" + cell(median(mine[0])) + cell(median(theirs[0])) +
                  ratio_cell(mine[0], theirs[0]) + " " + cell(median(mine[1])) +
                  cell(median(theirs[1])) + ratio_cell(mine[1], theirs[1]), flush=True)
    home = bench.warm_home()
    for title, before, keys, again, mode in ACTIONS:
        if only and title not in only:
            continue
        mine, theirs = [], []
        for round_ in range(runs):
            order = ["mine", "floor"] if round_ % 2 == 0 else ["floor", "mine"]
            for who in order:
                if who == "mine":
                    mine.append(bench.action([bench.program], home, before, keys, again))
                elif isinstance(mode, tuple):
                    floor_mode, floor_before, floor_keys, floor_again = mode
                    theirs.append(bench.action([floor, floor_mode], home, floor_before,
                                               floor_keys, floor_again))
                else:
                    # Space on the focused button: its access key would wait for the button's
                    # 100 ms animated click.
                    theirs.append(bench.action(
                        [floor, mode], home, [], "space",
                        [("close", "")] if again is not None else None))
        cells = []
        for column in (0, 1):
            a = [r[column] if len(r) > column else None for r in mine]
            b = [r[column] if len(r) > column else None for r in theirs]
            cells.append(cell(median(a)) + cell(median(b)) + ratio_cell(a, b))
        print(f"{title:40}" + " ".join(cells), flush=True)


# The windows of the sweep: (title, steps that lead the program there, the keys that open the
# window, the floor's command and the key that opens its window, the key typed at each moment).
# The main window opens at start. The result and report windows have no box that takes a letter
# (their text boxes are read-only); there Shift+Down selects a line of the focused box, what a key
# shows in a box that reads only.
SWEEP_WINDOWS = [
    ("main", [], None, ["bench_main_window_alone", "--stay"], None, "x"),
    ("result", [("type", "Ann")], "alt+f", ["bench_action_floor", "result"], "space",
     "shift+Down"),
    ("report", TO_RESULT, "alt+p", ["bench_action_floor", "report"], "space", "shift+Down"),
]


def sweep_moment(bench, home, command, steps, opener, offset, keys):
    """The echo of `keys` pressed `offset` ms after the window that `opener` opens (or the first
    window, without one) first painted, in a fresh process; None when nothing showed."""
    run = Run(bench.screen, command, bench.env(home))
    try:
        first = run.first_paint()
        if opener:
            bench.screen.settle(run.started)
            for verb, argument in steps:
                run.step(verb, argument)
            screen = bench.screen
            screen.first = screen.last = None
            screen.new_damaged, screen.mark = False, time.monotonic()
            try:
                screen.key(opener)
                while screen.first is None:  # the first damage of a window made since the key
                    if time.monotonic() - screen.mark > LIMIT:
                        raise RuntimeError("the window never painted")
                    screen.pump(0.05)
                first = screen.first
            finally:
                screen.mark = None
        bench.screen.idle(first + offset / 1e3 - time.monotonic())
        bench.screen.last = None
        start = bench.screen.key(keys)
        echo = bench.screen.settle(start)
        return echo * 1e3 if echo is not None else None
    finally:
        run.end()


def sweep(step_ms, bench):
    """The echo of a key pressed in the focused box at each moment of the first second after
    each window first paints, against the same window in plain Qt at the same moment. WINDOWS
    ("result;report") sweeps only those."""
    wanted = [w for w in os.environ.get("WINDOWS", "").split(";") if w]
    home = bench.warm_home()
    for title, steps, opener, floor, floor_opener, keys in SWEEP_WINDOWS:
        if wanted and title not in wanted:
            continue
        floor = [os.path.join(bench.bin, floor[0])] + floor[1:]
        print(f"-- the {title} window, {keys} pressed")
        print(f"{'after first paint':>18}{'echo':>8}{'floor':>8}   (ms; one process each)")
        rows = []
        for index, offset in enumerate(range(0, 1000 + 1, step_ms)):
            runs = {"mine": ([bench.program], steps, opener),
                    "floor": (floor, [], floor_opener)}
            order = ["mine", "floor"] if index % 2 == 0 else ["floor", "mine"]
            echo = {who: sweep_moment(bench, home, runs[who][0], runs[who][1], runs[who][2],
                                      offset, keys) for who in order}
            rows.append((offset, echo["mine"], echo["floor"]))
            print(f"{offset:>15} ms" + cell(echo["mine"]) + cell(echo["floor"]), flush=True)
        mine = [r for r in rows if r[1] is not None and r[2] is not None]
        if not mine:
            print("nothing echoed")
            continue
        worst = max(mine, key=lambda r: r[1])
        over = [r for r in mine if r[1] > FRAME_MS and r[1] > r[2]]
        print(f"{title}: worst echo {worst[1]:.1f} ms at {worst[0]} ms (floor {worst[2]:.1f} ms); "
              f"median {statistics.median(r[1] for r in mine):.1f} ms, floor's "
              f"{statistics.median(r[2] for r in mine):.1f} ms; worst floor "
              f"{max(r[2] for r in mine):.1f} ms; over one frame and over the floor at "
              f"{len(over)} of {len(mine)} moments", flush=True)


def main():
    what, number, bin_folder, program = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    bench = Bench(bin_folder, program)
    try:
        print(f"== outside bench, {time.strftime('%Y-%m-%d %H:%M')}, load average "
              f"{os.getloadavg()[0]:.2f}, {os.cpu_count()} cores, quiet period {QUIET} s, "
              f"pinned to CPU {os.environ.get('PIN', '1')}, "
              f"{'with' if os.environ.get('ICONS') == '1' else 'without'} the per-user icon folder")
        if what == "actions":
            actions(number, bench)
        else:
            sweep(number, bench)
        print(f"== load average at the end {os.getloadavg()[0]:.2f}")
    finally:
        bench.close()


if __name__ == "__main__":
    main()
