#include "ui/services/qt_file_dialogs.h"

#include "ui/services/dialog_state.h"
#include "ui/services/messages.h"
#include "ui/services/owner_window.h"
#include "ui/style/program_icons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

namespace zelvorin {

namespace {

// Qt's own file dialog shows its files in a list view or in a detail view, the other one
// hidden, both over one selection. In Qt 6.4 each view tells a screen reader of every change of
// the current file and of the selection, shown or not, and the list view says that its current
// item has the focus (QListView::currentChanged does not ask whether it has it). Each Up or Down
// in the file list so gave Orca twice the events, and a second, hidden place for the focus; after
// some 20 keys pressed in quick succession Orca dropped the program's events as a flood and fell
// silent. A view of the dialog therefore follows the selection only while it is on the screen,
// and catches up when it is shown.
class OnlyShownViewFollows final : public QObject {
public:
    explicit OnlyShownViewFollows(QFileDialog& dialog) : QObject(&dialog) {
        for (const char* name : {"listView", "treeView"}) {
            if (auto* view = dialog.findChild<QAbstractItemView*>(QLatin1String(name))) {
                view->installEventFilter(this);
                follow(view, view->isVisibleTo(&dialog));
            }
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            follow(static_cast<QAbstractItemView*>(watched), event->type() == QEvent::Show);
        }
        return false;
    }

private:
    // The view's own slots are protected: they are named as Qt's own connections name them.
    static void follow(QAbstractItemView* view, bool following) {
        QItemSelectionModel* selection = view->selectionModel();
        if (!selection) {
            return;
        }
        if (!following) {
            QObject::disconnect(selection, SIGNAL(currentChanged(QModelIndex, QModelIndex)), view,
                                SLOT(currentChanged(QModelIndex, QModelIndex)));
            QObject::disconnect(selection, SIGNAL(selectionChanged(QItemSelection, QItemSelection)),
                                view, SLOT(selectionChanged(QItemSelection, QItemSelection)));
            return;
        }
        QObject::connect(selection, SIGNAL(currentChanged(QModelIndex, QModelIndex)), view,
                         SLOT(currentChanged(QModelIndex, QModelIndex)), Qt::UniqueConnection);
        QObject::connect(selection, SIGNAL(selectionChanged(QItemSelection, QItemSelection)), view,
                         SLOT(selectionChanged(QItemSelection, QItemSelection)),
                         Qt::UniqueConnection);
        view->viewport()->update();
        if (view->currentIndex().isValid()) {
            view->scrollTo(view->currentIndex());
        }
    }
};

// A file dialog of `kind`, with the program's title; each call sets its own title, filter and
// default extension.
std::unique_ptr<QFileDialog> makeFileDialog(FileDialogKind kind) {
    const bool save = kind == FileDialogKind::Save;
    auto dialog = std::make_unique<QFileDialog>(nullptr, kProgramTitle);
    dialog->setIconProvider(&quickFileIcons()); // no icon theme asked for each file's type
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    new OnlyShownViewFollows(*dialog);
    return dialog;
}

// `name` with `suffix` added when its file name has no extension, as Qt's dialog adds its
// default suffix; a folder keeps its name.
QString withDefaultSuffix(const QString& name, const QString& suffix) {
    const QFileInfo info(name);
    if (suffix.isEmpty() || info.isDir() || info.fileName().contains('.')) {
        return name;
    }
    return name + '.' + suffix;
}

// Asks whether the existing file `path` may be replaced, in Qt's own dialog's words; No, the
// default, and Escape keep it. The box opens above the window that opened the dialog, once the
// dialog has left the screen.
bool mayReplace(const QString& title, const QString& path) {
    QPointer<QWidget> opener = QApplication::activeModalWidget();
    waitUntilActive(opener);
    QMessageBox box(QMessageBox::Warning, title,
                    QStringLiteral("%1 already exists.\nDo you want to replace it?")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Yes | QMessageBox::No, opener);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

QtFileDialogs::QtFileDialogs() = default;

QtFileDialogs::~QtFileDialogs() {
    if (sweeper_.joinable()) {
        sweeper_.join(); // a bounded piece of work
    }
}

void QtFileDialogs::sweepLeftovers() {
    if (!sweeper_.joinable()) {
        sweeper_ = std::thread(sweepStaleDialogFolders);
    }
}

QString QtFileDialogs::chooseFile(FileDialogKind kind, const QString& title, const QString& filter,
                                  const QString& defaultSuffix) {
    const bool save = kind == FileDialogKind::Save;
    // Declared first, so destroyed last: the guard outlives the dialog, which writes its state
    // as it goes.
    const std::shared_ptr<DialogStateGuard> state = dialogState();
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(kind);
    dialog->setWindowTitle(title);
    dialog->setNameFilter(qtFileFilter(filter));
    // Qt 6.4 builds its own dialog's widgets when the dialog is made, and none when the
    // platform theme supplies a dialog of its own (GTK's, the desktop portal's).
    const bool qtsOwn = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) != nullptr;
    // Qt's own dialog adds the extension before it asks about replacing a file, and No there
    // keeps it open with the name as typed. A desktop's own dialog asks about the name as typed,
    // before Qt adds the extension, so it would replace "keep.zvn" unasked when "keep" was
    // typed: it gets no extension to add, and the name it makes is asked about below.
    dialog->setDefaultSuffix(save && !qtsOwn ? QString() : defaultSuffix);
    for (;;) {
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
            return {};
        }
        const QString chosen = dialog->selectedFiles().constFirst();
        const QString named = save ? withDefaultSuffix(chosen, defaultSuffix) : chosen;
        if (named == chosen || !QFileInfo::exists(named) || mayReplace(title, named)) {
            return named;
        }
        // No: back to the dialog, in the same folder with the name as typed, as Qt's own dialog
        // does after its own question.
        dialog->setDirectory(QFileInfo(chosen).absolutePath());
        dialog->selectFile(QFileInfo(chosen).fileName());
    }
}

std::shared_ptr<DialogStateGuard> QtFileDialogs::dialogState() {
    std::shared_ptr<DialogStateGuard> state = dialogState_.lock();
    if (!state) {
        state = guardDialogState();
        dialogState_ = state;
    }
    return state;
}

QString qtFileFilter(const QString& filter) {
    const qsizetype bar = filter.indexOf('|');
    if (bar < 0) {
        return filter;
    }
    const QString description = filter.left(bar).trimmed();
    const QString pattern = filter.mid(bar + 1).trimmed();
    if (description.contains('(' + pattern + ')')) {
        return description;
    }
    return description + QStringLiteral(" (") + pattern + ')';
}

} // namespace zelvorin
