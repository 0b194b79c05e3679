// Waiting for a window to hold the keyboard again before a box opens above it.
#pragma once

class QWidget;

namespace zelvorin {

// How long a message box waits for the window it belongs to to be the active window again
// before it opens. A file dialog that has just closed takes some milliseconds more to leave the
// screen (on X11 the window manager unmaps it, then hands the focus back to the window below); a
// box that opened meanwhile was at times announced by a screen reader as its button alone, its
// text unread.
inline constexpr int kMessageOwnerWaitMs = 500;

// Waits until no window of the program is leaving the screen and `window` holds the keyboard
// again (the window manager hands it back once the dialog has gone), kMessageOwnerWaitMs at most.
// Windows paint and timers run meanwhile, and what the user types waits. A window that is hidden
// is not waited for.
void waitUntilActive(QWidget* window);

} // namespace zelvorin
