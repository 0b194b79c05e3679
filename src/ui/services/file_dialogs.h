// File dialogs: the one way a window asks the user for a file's name. The program's own are Qt's
// (QtFileDialogs, ui/services/qt_file_dialogs.h); the tests answer from a queue.
#pragma once

#include <QString>

namespace zelvorin {

enum class FileDialogKind { Open, Save };

class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // A modal file dialog; an empty result is a cancel. Open takes only an existing file, Save
    // any name. The filter is written "Description|*.ext". A name typed without an extension
    // gets `defaultSuffix`, in both dialogs. A Save that would replace an existing file asks
    // first, once, whatever dialog the desktop supplies; No there returns to the dialog with
    // the name as typed, so that another can be given.
    virtual QString chooseFile(FileDialogKind kind, const QString& title, const QString& filter,
                               const QString& defaultSuffix) = 0;
};

} // namespace zelvorin
