// The program's file dialogs: Qt's QFileDialog, which is the desktop's own where the platform
// theme supplies one (GTK's, the desktop portal's), with Qt's dialog state kept out of reach of
// anything that would block it (ui/services/dialog_state.h).
#pragma once

#include "ui/services/file_dialogs.h"

#include <memory>
#include <thread>

namespace zelvorin {

class DialogStateGuard;

class QtFileDialogs final : public FileDialogs {
public:
    QtFileDialogs();
    ~QtFileDialogs() override;
    QtFileDialogs(const QtFileDialogs&) = delete;
    QtFileDialogs& operator=(const QtFileDialogs&) = delete;

    QString chooseFile(FileDialogKind kind, const QString& title, const QString& filter,
                       const QString& defaultSuffix) override;

    // Sweeps, off the window's thread, what copies ended outright left of their dialogs' state
    // (sweepStaleDialogFolders); once this copy runs, and once only. Waited for when this goes.
    void sweepLeftovers();

private:
    // Qt's dialog state guarded for one more dialog: the guard in force, or a new one.
    std::shared_ptr<DialogStateGuard> dialogState();

    std::weak_ptr<DialogStateGuard> dialogState_;
    std::thread sweeper_;
};

// "Description|*.ext" as Qt's file dialogs write it: "Description (*.ext)".
QString qtFileFilter(const QString& filter);

} // namespace zelvorin
