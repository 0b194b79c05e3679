// How the shell puts a working window on the screen; the benchmarks show their windows the same
// way, so what they time is what the program does. What runs after a window's first paint is
// ui/widgets/first_paint.h.
#pragma once

class QWidget;

namespace zelvorin {

// Sizes `window` to its contents, centres it on the primary screen (its top-left corner kept on
// the screen), shows it and makes it the active window.
void showWorkingWindow(QWidget& window);

} // namespace zelvorin
