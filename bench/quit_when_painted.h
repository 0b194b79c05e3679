// Watching a window for its first paint, for the benchmarks: QuitWhenPainted ends the event loop
// right after `window` has painted for the first time and writes to standard output when that
// was: "painted NANOSECONDS" on the monotonic clock, the clock that Python's time.monotonic_ns()
// reads, so the caller can time from process start until the user would see the window.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>

// Nanoseconds on the monotonic clock.
inline long long monotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs `action` from the event loop once `window` has painted for the first time: the timer
// fires when the paint and its flush to the screen are over.
class WhenPainted : public QObject {
public:
    WhenPainted(QWidget* window, std::function<void()> action)
        : window_(window), action_(std::move(action)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, this, action_);
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> action_;
    bool done_ = false;
};

// exit(), not quit(): quit() would first close the windows, and closing the program's main
// window brings up its farewell window.
class QuitWhenPainted : public WhenPainted {
public:
    explicit QuitWhenPainted(QWidget* window)
        : WhenPainted(window, [] {
              std::printf("painted %lld\n", monotonicNanoseconds());
              std::fflush(stdout);
              QCoreApplication::exit(0);
          }) {}
};
