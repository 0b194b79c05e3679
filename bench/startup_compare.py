#!/usr/bin/env python3
"""Times what a person sees on one platform: how long a fresh process takes until its window has
painted, the program against a minimal Qt window, and the first find of a fresh process.

    startup_compare.py PLATFORM RUNS PROGRAM YARDSTICK FIRST_FIND WINDOW_ALONE

PLATFORM is a Qt platform name (offscreen, xcb; xcb uses $DISPLAY). Each process writes
"painted NANOSECONDS" (monotonic clock) once its window has painted and ends; the time from just
before it was started until then is its start-up. The program, the yardstick and the main window
alone (the floor: the same window with recorded services) run in rounds, in rotating order, so
the noise of a shared machine falls on all alike; a ratio is the median of the per-round ratios. A first run starts with no settings at all; a later run with the
settings a first run left. The runtime folder (the running-copy lock) lies on tmpfs where there
is one, as on a desktop. Memory is the peak resident size of the whole process.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TARGETS = {"offscreen": 1.25, "xcb": 1.15}
FIND_TARGETS = {"offscreen": 6.0, "xcb": 12.0}
MEMORY_TARGET = 3.0
# The start-up against its main window alone, per round: the program adds nothing of its own.
FLOOR_TARGET = 1.02
NAMES = {"offscreen": "offscreen", "xcb": "X11"}


def make_home(root):
    home = tempfile.mkdtemp(dir=root)
    tmpfs = "/dev/shm" if os.path.isdir("/dev/shm") else None
    runtime = tempfile.mkdtemp(dir=tmpfs)
    os.chmod(runtime, 0o700)
    return home, runtime


def environment(platform, home, runtime):
    env = dict(os.environ, QT_QPA_PLATFORM=platform, HOME=home,
               XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=runtime,
               XDG_CACHE_HOME=os.path.join(home, "cache"))
    env.pop("QT_SCALE_FACTOR", None)
    return env


def run_once(program, env):
    """Returns (line the program wrote, milliseconds from start to the time it wrote, MiB)."""
    start = time.monotonic_ns()
    process = subprocess.Popen([program], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    output = process.stdout.read().decode()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = status
    words = output.split()
    if status != 0 or len(words) != 2:
        sys.exit(f"{program} failed with status {status}: {output!r}")
    return words, start, usage.ru_maxrss / 1024.0


def start_up(program, env):
    words, start, memory = run_once(program, env)
    return (int(words[1]) - start) / 1e6, memory


def compare(platform, runs, programs, yardstick, root, first_run):
    """Returns, for each of `programs` against `yardstick`: (its median ms, the yardstick's
    median ms, the median ratio, the difference of the median peak memories in MiB)."""
    everyone = [*programs, yardstick]
    results = {name: [] for name in everyone}
    later_home = make_home(root)
    for name in everyone:  # warm-up; leaves the settings of a first run
        start_up(name, environment(platform, *later_home))
    for i in range(runs):
        for name in everyone[i % len(everyone):] + everyone[:i % len(everyone)]:
            home = make_home(root) if first_run else later_home
            results[name].append(start_up(name, environment(platform, *home)))
            if first_run:
                shutil.rmtree(home[0])
                shutil.rmtree(home[1])
    shutil.rmtree(later_home[1])

    def median(name, field):
        return statistics.median(r[field] for r in results[name])

    def ratio(name, other):  # the median of the per-round ratios
        return statistics.median(a[0] / b[0] for a, b in zip(results[name], results[other]))

    return [(median(name, 0), median(yardstick, 0), ratio(name, yardstick),
             median(name, 1) - median(yardstick, 1)) for name in programs], \
        ratio(programs[0], programs[1])


def first_finds(platform, runs, first_find, root):
    home = make_home(root)
    env = environment(platform, *home)
    run_once(first_find, env)  # leaves the settings, so no find waits on the first stamp
    times = [float(run_once(first_find, env)[0][1]) for _ in range(runs)]
    shutil.rmtree(home[1])
    return statistics.median(times), min(times), max(times)


def main():
    platform, runs = sys.argv[1], int(sys.argv[2])
    program, yardstick, first_find, window_alone = sys.argv[3:7]
    name = NAMES.get(platform, platform)
    with tempfile.TemporaryDirectory() as root:
        for first_run in (True, False):
            measured, to_floor = compare(platform, runs, [program, window_alone], yardstick,
                                         root, first_run)
            p_ms, y_ms, ratio, memory = measured[0]
            label = f"start-up, {name}, {'first run' if first_run else 'later run'}"
            verdict = "met" if ratio <= TARGETS.get(platform, 1.0) else "missed"
            print(f"{label:34} {p_ms:7.2f} ms vs {y_ms:6.2f} ms  ratio {ratio:4.2f} "
                  f"(target {TARGETS.get(platform, 1.0):.2f}, {verdict})  "
                  f"memory +{memory:.1f} MiB (target {MEMORY_TARGET:.0f}, "
                  f"{'met' if memory <= MEMORY_TARGET else 'missed'})")
            a_ms, y_ms, ratio, memory = measured[1]
            print(f"{'  its main window alone (floor)':34} {a_ms:7.2f} ms vs {y_ms:6.2f} ms  "
                  f"ratio {ratio:4.2f}  memory +{memory:.1f} MiB")
            print(f"{'  the start-up against that floor':34} ratio {to_floor:4.2f} "
                  f"(target {FLOOR_TARGET:.2f}, {'met' if to_floor <= FLOOR_TARGET else 'missed'})")
        median, fastest, slowest = first_finds(platform, runs, first_find, root)
        target = FIND_TARGETS.get(platform, 0.0)
        print(f"{'first find of a fresh process, ' + name:34} {median:7.2f} ms "
              f"(min {fastest:.2f}, max {slowest:.2f}, {runs} processes; target {target:.0f} ms, "
              f"{'met' if median <= target else 'missed'})")


if __name__ == "__main__":
    main()
