// What runs once a window has painted for the first time: the shell's work that waits for the
// first picture on the screen, and the benchmarks' clocks, so that what they time is what the
// program does.
#pragma once

#include <functional>

class QObject;
class QWidget;

namespace zelvorin {

// Runs `action` from the event loop once `window` has painted for the first time (after the
// paint and its flush to the screen). Returns the watch, a child of the window: deleting it
// cancels the action, and it goes with the window if that never paints.
QObject* runAfterFirstPaint(QWidget& window, std::function<void()> action);

} // namespace zelvorin
