// How the shell puts a working window on the screen, and what it runs once a window has
// painted; the benchmarks use the same two, so what they time is what the program does.
#pragma once

#include <functional>

class QObject;
class QWidget;

namespace zelvorin {

// Sizes `window` to its contents, centres it on the primary screen (its top-left corner kept on
// the screen), shows it and makes it the active window.
void showWorkingWindow(QWidget& window);

// Runs `action` from the event loop once `window` has painted for the first time (after the
// paint and its flush to the screen). Returns the watch, a child of the window: deleting it
// cancels the action, and it goes with the window if that never paints.
QObject* runAfterFirstPaint(QWidget& window, std::function<void()> action);

} // namespace zelvorin
