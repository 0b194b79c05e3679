#!/usr/bin/env python3
"""Times two start-ups side by side: each program runs in turn (A B A B ...), so the noise of a
shared machine falls on both alike. Reports the median wall time from process start until the
window has painted, the peak memory, and the ratios.

    startup_compare.py PROGRAM YARDSTICK [RUNS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(program, env):
    start = time.perf_counter()
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{program} failed with status {status}")
    return wall * 1000.0, usage.ru_maxrss / 1024.0  # ms, MiB


def main():
    program, yardstick = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 21
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_RUNTIME_DIR=os.path.join(home, "run"))
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        run_once(program, env)  # warm-up; also writes the reminder stamp of a first run
        run_once(yardstick, env)
        results = {program: [], yardstick: []}
        for _ in range(runs):
            for name in (program, yardstick):
                results[name].append(run_once(name, env))

    def median(name, index):
        return statistics.median(r[index] for r in results[name])

    p_ms, y_ms = median(program, 0), median(yardstick, 0)
    p_mem, y_mem = median(program, 1), median(yardstick, 1)
    ratios = [a[0] / b[0] for a, b in zip(results[program], results[yardstick])]
    print(f"{'start-up: program':34} {p_ms:8.2f} ms  peak {p_mem:6.1f} MiB")
    print(f"{'start-up: minimal Qt window':34} {y_ms:8.2f} ms  peak {y_mem:6.1f} MiB")
    print(f"{'start-up ratio (median of pairs)':34} {statistics.median(ratios):8.2f}     "
          f"memory +{p_mem - y_mem:.1f} MiB")


if __name__ == "__main__":
    main()
