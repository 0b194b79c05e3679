// Qt's file-dialog state on Windows: nothing to keep aside, so the guard holds nothing.
//
// On Linux the guard moves Qt's dialog state aside because QSettings keeps it in a file,
// QtProject.conf, and waits without limit on that file's lock, and a pipe or a folder put in its
// place blocks the dialog (dialog_state_posix.cpp). On Windows QFileDialog shows the system's
// own dialog, and Qt keeps its state through the same QSettings(QSettings::UserScope,
// "QtProject") in that format's native store, the registry (under
// HKEY_CURRENT_USER\Software\QtProject): no lock file to wait on, nothing that can stand in a
// key's place, and QSettings::setPath, which the Linux guard turns to a folder of its own, does
// not apply to it. The system's dialog keeps its own state (its recent folders) itself. So the
// guard makes no folder and catches no console event (with no folder there is nothing to remove
// before the program ends), and a start has nothing to sweep. Both functions stay, so that the
// file dialogs are the same on either platform.
#include "ui/services/dialog_state.h"

namespace zelvorin {

class DialogStateGuard {};

std::shared_ptr<DialogStateGuard> guardDialogState() {
    return std::make_shared<DialogStateGuard>();
}

void sweepStaleDialogFolders() {}

} // namespace zelvorin
