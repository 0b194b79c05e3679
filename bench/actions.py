#!/usr/bin/env python3
"""The action bench: every action a person takes after start-up, timed from the input event to
the last paint of its settled result, first time in a fresh process and again later in the same
process, with the floor of each (the same window or dialog shown by a program that does nothing
else) beside it.

    actions.py PLATFORM RUNS BIN_FOLDER [--instructions]

ONLY="Back;PDF written" runs only the actions named. With --instructions, KEEP_PROFILES=FOLDER
keeps each process's callgrind dumps there (one folder a process, one dump a paint), for
callgrind_annotate.

PLATFORM is offscreen or xcb ($DISPLAY, with a window manager). On X11 the input goes through the
X server with xdotool (XTest): keys to the focused window, clicks at a control's place on the
screen. Offscreen, where no window system exists, the probe hands it to the program's windows
through QWindow, as a platform plugin does. The program writes when each input came and when each
paint ended (bench/action_probe.h); an action has settled once no paint came for SETTLE seconds.
With --instructions each process runs under valgrind's callgrind, which counts the instructions
from the input to the last paint (counts zeroed at the input, dumped at every paint's end).
"""
import glob
import os
import queue
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

READING = "reading.zvn"

# name: (program arguments, steps before, the measured step, steps that set up "again",
#        the floor's argument[, the files whose writing ends the first and the later action]).
# A step is (verb, argument): type, key, click, close. An action that writes a file ends when
# the file is there (written whole, under its name at once) or at its last paint, whichever
# comes later: offscreen, where no window is uncovered, nothing paints after the PDF.
TO_RESULT = [("type", "Ann"), ("key", "alt+f")]
TO_REPORT = TO_RESULT + [("click", "cmdPrint")]
ACTIONS = [
    ("Find by access key", [], [("type", "Ann")], ("key", "alt+f"),
     [("key", "alt+b"), ("type", "Ann")], "result"),
    ("Find by click", [], [("type", "Ann")], ("click", "cmdProceed"),
     [("key", "alt+b"), ("type", "Ann")], "result"),
    ("Back", [], TO_RESULT, ("click", "cmdBack"), TO_RESULT, "main"),
    ("Report", [], TO_RESULT, ("click", "cmdPrint"), [("close", "")], "report"),
    ("About", [], [("key", "alt+h")], ("key", "a"), [("close", ""), ("key", "alt+h")], "about"),
    ("Farewell", [], TO_RESULT, ("click", "cmdExit"), None, "farewell"),
    ("Save dialog", [], TO_REPORT, ("key", "alt+s"), [("close", "")], "save-dialog"),
    ("Open dialog", [], [], ("key", "alt+o"), [("close", "")], "open-dialog"),
    ("Print, no printer", [], TO_REPORT, ("key", "alt+p"), [("close", "")], "message"),
    ("PDF dialog", [], TO_REPORT + [("key", "alt+p")], ("key", "Return"),
     [("close", ""), ("key", "alt+p")], "save-dialog"),
    ("PDF written", [], TO_REPORT + [("key", "alt+p"), ("key", "Return"), ("type", "{dir}/a.pdf")],
     ("key", "Return"), [("key", "alt+p"), ("key", "Return"), ("type", "{dir}/b.pdf")], "pdf",
     ("{dir}/a.pdf", "{dir}/b.pdf")),
    ("Open to result", [], [("key", "alt+o"), ("type", "{dir}/" + READING)], ("key", "Return"),
     [("key", "alt+b"), ("key", "alt+o"), ("type", "{dir}/" + READING)], "result"),
]


class Program:
    """A running program under the probe: sends it input, reads its lines."""

    def __init__(self, command, env, platform, settle, callgrind_dir):
        self.platform, self.settle = platform, settle
        if callgrind_dir:
            command = ["valgrind", "--tool=callgrind", "--dump-instr=no",
                       f"--callgrind-out-file={callgrind_dir}/cg.%p"] + command
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put((time.monotonic(), line.split()))
        self.lines.put((time.monotonic(), ["end"]))

    def command(self, text):
        self.process.stdin.write(text + "\n")
        self.process.stdin.flush()

    def expect(self, word, timeout=60.0):
        deadline = time.monotonic() + timeout
        while True:
            _, words = self.lines.get(timeout=max(0.01, deadline - time.monotonic()))
            if words and words[0] == word:
                return words
            if words == ["end"]:
                raise RuntimeError(f"the program ended while waiting for {word}")

    def wait_settled(self, limit=None):
        """Returns (input ns, last paint ns) once no paint has come for `settle` seconds."""
        limit = limit or self.settle * 20  # an input that never paints is given up
        input_ns, last_paint, deadline = None, None, time.monotonic() + limit
        while time.monotonic() < deadline:
            try:
                _, words = self.lines.get(timeout=self.settle)
            except queue.Empty:
                if last_paint is not None or input_ns is None:
                    break
                continue
            if words[0] == "input":
                input_ns = int(words[1])
            elif words[0] == "paint":
                last_paint = int(words[1])
            elif words == ["end"]:
                break
        return input_ns, last_paint

    def send(self, verb, argument):
        if verb == "close" or self.platform != "xcb":
            self.command(f"{verb} {argument}".strip())
            return
        if verb == "type":
            subprocess.run(["xdotool", "type", "--delay", "1", argument], check=True)
        elif verb == "key":
            subprocess.run(["xdotool", "key", "--clearmodifiers", argument], check=True)
        elif verb == "click":
            self.move_to(argument)
            subprocess.run(["xdotool", "click", "1"], check=True)

    def move_to(self, name):
        self.command(f"where {name}")
        _, x, y = self.expect("at")
        # Not --sync, which waits for ever when the pointer is there already.
        subprocess.run(["xdotool", "mousemove", x, y], check=True)
        self.wait_settled()  # the hover look

    def measure(self, verb, argument, written=None):
        if verb == "click" and self.platform == "xcb":
            self.move_to(argument)
            self.command("arm")
            self.expect("armed")
            subprocess.run(["xdotool", "click", "1"], check=True)
        else:
            self.command("arm")
            self.expect("armed")
            self.send(verb, argument)
        seen_ns, deadline = None, time.monotonic() + 20 * self.settle
        while written and seen_ns is None and time.monotonic() < deadline:
            if os.path.exists(written):
                seen_ns = time.monotonic_ns()
            else:
                time.sleep(0.0005)
        input_ns, paint_ns = self.wait_settled()
        end_ns = max(paint_ns or 0, seen_ns or 0) or None
        if input_ns is None or end_ns is None or end_ns < input_ns or (written and not seen_ns):
            return None
        return (end_ns - input_ns) / 1e6

    def end(self):
        self.process.kill()
        self.process.wait()


def instructions_since(callgrind_dir, seen):
    """The instructions of the callgrind dumps written since `seen` (a set of file names)."""
    total = 0
    for name in sorted(set(glob.glob(f"{callgrind_dir}/cg.*")) - seen):
        with open(name) as dump:
            for line in dump:
                if line.startswith("summary:") or line.startswith("totals:"):
                    total += int(line.split()[1])
                    break
    return total


def run_action(platform, command, folder, home, before, step, again, settle, count,
               written=(None, None)):
    env = dict(os.environ, QT_QPA_PLATFORM=platform, HOME=home,
               XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=folder["run"],
               XDG_CACHE_HOME=os.path.join(home, "cache"))
    env.pop("QT_SCALE_FACTOR", None)
    env.pop("QT_QPA_PLATFORMTHEME", None)
    callgrind_dir = tempfile.mkdtemp(dir=folder["root"]) if count else None
    program = Program(command, env, platform, settle, callgrind_dir)
    results = []
    try:
        program.expect("paint")
        program.wait_settled()
        for steps, file in zip((before, again), written):
            if steps is None:
                break
            for verb, argument in steps:
                program.send(verb, argument.format(dir=folder["root"]))
                program.wait_settled()
            seen = set(glob.glob(f"{callgrind_dir}/cg.*")) if count else set()
            ms = program.measure(*step, file.format(dir=folder["root"]) if file else None)
            if count:
                time.sleep(0.5)
                results.append(instructions_since(callgrind_dir, seen) / 1e6)
            else:
                results.append(ms)
    finally:
        program.end()
        for pdf in glob.glob(os.path.join(folder["root"], "*.pdf")):
            os.remove(pdf)
        if callgrind_dir:
            if os.environ.get("KEEP_PROFILES"):
                shutil.copytree(callgrind_dir, os.path.join(
                    os.environ["KEEP_PROFILES"], os.path.basename(callgrind_dir)))
            shutil.rmtree(callgrind_dir)
    return results


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def show(value, unit):
    return f"{value:7.1f}{unit}" if value is not None else "      -" + " " * len(unit)


def main():
    platform, runs, folder_bin = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    count = "--instructions" in sys.argv[4:]
    settle = 3.0 if count else 0.3
    program = os.path.join(folder_bin, "bench_actions")
    floor = os.path.join(folder_bin, "bench_action_floor")
    name = {"offscreen": "offscreen", "xcb": "X11"}.get(platform, platform)
    unit = " M" if count else " ms"
    with tempfile.TemporaryDirectory() as root:
        run = tempfile.mkdtemp(dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
        os.chmod(run, 0o700)
        folder = {"root": root, "run": run}
        home = tempfile.mkdtemp(dir=root)
        subprocess.run([program, "--write", os.path.join(root, READING)], check=True)
        # One start leaves the settings of a first run, so no action waits on the first stamp.
        warm = Program([program], dict(os.environ, QT_QPA_PLATFORM=platform, HOME=home,
                                       XDG_CONFIG_HOME=os.path.join(home, "config"),
                                       XDG_RUNTIME_DIR=run,
                                       XDG_CACHE_HOME=os.path.join(home, "cache")),
                       platform, 0.3, None)
        warm.expect("paint")
        time.sleep(0.5)
        warm.end()
        print(f"{'action, ' + name:28} {'first':>9} {'floor':>9} {'later':>9} {'floor':>9}"
              f"   ({'instructions' if count else 'median of ' + str(runs) + ' processes'})")
        only = [t for t in os.environ.get("ONLY", "").split(";") if t]
        for title, arguments, before, step, again, floor_mode, *written in ACTIONS:
            if only and title not in only:
                continue
            mine, theirs = [], []
            for _ in range(runs):
                mine.append(run_action(platform, [program, *arguments], folder, home, before,
                                       step, again, settle, count, *written))
                # The floor's window or dialog is closed before its second showing; the PDF
                # floor shows nothing to close.
                floor_again = [] if floor_mode == "pdf" else [("close", "")]
                theirs.append(run_action(platform, [floor, floor_mode], folder, home, [],
                                         ("click", "go"), floor_again if again else None,
                                         settle, count))
            cells = []
            for column in (0, 1):
                cells.append(median([r[column] if len(r) > column else None for r in mine]))
                cells.append(median([r[column] if len(r) > column else None for r in theirs]))
            print(f"{title:28} " + " ".join(show(c, unit) for c in cells), flush=True)
        shutil.rmtree(run)


if __name__ == "__main__":
    main()
