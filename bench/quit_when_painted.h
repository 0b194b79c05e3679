// Watching a window for its first paint, for the benchmarks: quitWhenPainted() ends the event
// loop right after `window` has painted for the first time and writes to standard output when
// that was: "painted NANOSECONDS" on the monotonic clock, the clock that Python's
// time.monotonic_ns() reads, so the caller can time from process start until the user would see
// the window. The watch is the program's own (ui/widgets/first_paint.h).
#pragma once

#include "ui/widgets/first_paint.h"

#include <QCoreApplication>
#include <QWidget>
#include <chrono>
#include <cstdio>

// Nanoseconds on the monotonic clock.
inline long long monotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// exit(), not quit(): quit() would first close the windows, and closing the program's main
// window brings up its farewell window.
inline void quitWhenPainted(QWidget& window) {
    zelvorin::runAfterFirstPaint(window, [] {
        std::printf("painted %lld\n", monotonicNanoseconds());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}
