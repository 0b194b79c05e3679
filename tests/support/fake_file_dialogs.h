// File dialogs for the tests: records each dialog asked for, and answers from a queue of names.
#pragma once

#include "ui/services/file_dialogs.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace zelvorin::testing {

class FakeFileDialogs : public FileDialogs {
public:
    QString chooseFile(FileDialogKind kind, const QString& title, const QString& filter,
                       const QString& defaultSuffix) override {
        dialogs << title + " | " + filter + " | " + defaultSuffix;
        dialogKinds.push_back(kind);
        if (fileNames.empty()) {
            return {};
        }
        QString name = fileNames.front();
        fileNames.pop_front();
        if (onFileChosen && !name.isEmpty()) {
            onFileChosen(name);
        }
        return name;
    }

    std::deque<QString> fileNames; // the next file dialogs' choices; empty is a cancel
    // Runs when a file dialog has returned a name, before the program reads or writes the file:
    // the moment another program may delete or replace it.
    std::function<void(const QString&)> onFileChosen;
    QStringList dialogs; // "title | filter | default extension" of each dialog shown
    std::vector<FileDialogKind> dialogKinds;
};

} // namespace zelvorin::testing
