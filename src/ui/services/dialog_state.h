// Qt's file-dialog state, kept out of the way of anything that would block a dialog.
//
// Qt's file dialog keeps its state (the folder last visited, its history and side bar) in
// QSettings(QSettings::UserScope, "QtProject"), that is QtProject.conf in the user's
// configuration folder; QSettings waits without limit on that file's lock. While a guard lives,
// a dialog reads and writes a copy of that file in a folder of the guard's own instead, and a
// signal that would end the program ends the dialog first, so the folder goes with it
// (dialog_state_posix.cpp says how). The platform's own calls are needed where Qt has no part:
// to catch the ending signals (sigaction), to tell whether the process that left a folder still
// runs (kill with signal 0), and to see a folder's owner without following a link (lstat). On
// Windows, where Qt keeps that state in the registry, the guard holds nothing
// (dialog_state_windows.cpp says why).
#pragma once

#include <memory>

namespace zelvorin {

class DialogStateGuard;

// A new guard: Qt's dialog state moved aside until the last copy of it goes.
std::shared_ptr<DialogStateGuard> guardDialogState();

// Removes what copies killed outright left of their guards: only this user's folders, only those
// whose process has gone, never through a link, and a bounded number at a time.
void sweepStaleDialogFolders();

} // namespace zelvorin
