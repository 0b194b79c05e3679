#include "ui/services/qt_services.h"

#include "logic/site/web_pages.h"
#include "logic/storage/ini_file.h"
#include "logic/storage/windows1252.h"
#include "ui/files/whole_file.h"
#include "ui/printing/print_module.h"
#include "ui/services/first_paint.h"
#include "ui/style/program_icons.h"
#include "ui/style/window_style.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zelvorin {

namespace {

// The user's configuration folder, where the program's settings and Qt's dialog state live.
QString configFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : folder;
}

// The per-user settings area: an INI file in the user's configuration folder, named after the
// executable, so a renamed copy keeps its own settings. Values are Windows-1252 bytes, stored
// as UTF-8 text.
//
// The program reads and writes that file itself (logic/storage/ini_file.h), in the format the
// settings were always kept in: no lock to wait on, no copy in a temporary folder, so neither a
// stray lock nor a full temporary folder can switch the settings off. The file is read once,
// without waiting (a pipe or a folder in its place reads as no settings), and a change is
// written back whole, every other line kept (ui/files/whole_file.h). One copy of the program
// runs at a time, so no other writer can come between the read and the write. Whatever state
// the settings folder is in, the program starts at once; at worst the stamp is not kept.
class QtSettingsArea final : public SettingsArea {
public:
    explicit QtSettingsArea(const QString& applicationName)
        : file_(configFolder() + '/' + applicationName + '/' + applicationName +
                QStringLiteral(".ini")) {
        bool missing = false;
        bytes_ = readWholeFile(file_, kMaxSettingsBytes, &missing);
        if (missing) {
            bytes_ = QByteArray();
        }
        // A file that is there but cannot be read is neither read nor replaced.
    }

    std::string value(std::string_view section, std::string_view name) override {
        if (!bytes_) {
            return {};
        }
        const auto stored = iniValue(std::string_view(bytes_->constData(), size_t(bytes_->size())),
                                     windows1252ToUtf8(section), windows1252ToUtf8(name));
        return stored ? utf8ToWindows1252(*stored).value_or(std::string()) : std::string();
    }

    void setValue(std::string_view section, std::string_view name,
                  std::string_view value) override {
        if (!bytes_) {
            return;
        }
        const QByteArray bytes = QByteArray::fromStdString(withIniValue(
            std::string_view(bytes_->constData(), size_t(bytes_->size())),
            windows1252ToUtf8(section), windows1252ToUtf8(name), windows1252ToUtf8(value)));
        if (QDir().mkpath(QFileInfo(file_).path()) && writeWholeFile(file_, bytes).isEmpty()) {
            bytes_ = bytes;
        }
    }

private:
    static constexpr qint64 kMaxSettingsBytes = 1024 * 1024;

    QString file_;
    std::optional<QByteArray> bytes_; // the file's bytes; nothing when it could not be read
};

} // namespace

// Qt's file dialog keeps its state (the folder last visited, its history and side bar) in
// QSettings(QSettings::UserScope, "QtProject"), that is QtProject.conf in the user's
// configuration folder: read when a dialog is made, written when it is destroyed (Qt 6.4,
// QFileDialogPrivate::init and saveSettings). QSettings waits without limit on that file's lock
// (for ever where a folder stands in its place), and opening a pipe put where the file was
// blocks. So while a dialog exists, one made ahead of time and waiting hidden included, QSettings'
// user and system paths name a folder of the guard's own, removed with it (one guard at a time,
// shared by every dialog that exists, QtServices::dialogState): the file is copied there first,
// read without waiting, and a changed copy is written back whole afterwards
// (ui/files/whole_file.h). Whatever state QtProject.conf and its lock are in, a dialog opens and
// closes at once; at worst it forgets where it was. The file_system test's dialog rows fail if a
// dialog reaches QtProject.conf or its lock around these paths, and qt_services_test's
// dialogKeepsItsStateInQtsOwnFile fails if Qt stops keeping its state in that file through them.
//
// The guard's folder lies in the user's runtime folder where that is the user's own: a memory
// file system that the end of the session empties, so that a copy ended by a signal while a
// dialog exists (for most of a run, with the dialogs made ahead) leaves nothing that lasts.
// Elsewhere it lies in the temporary folder.
QString dialogStateFolderTemplate() {
    const QString name = QStringLiteral("/zelvorin-dialog-XXXXXX");
    const QFileInfo runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    const bool ownRuntime = runtime.isAbsolute() && runtime.isDir() && !runtime.isSymLink() &&
                            runtime.ownerId() == ::geteuid() &&
                            !(runtime.permissions() & (QFile::WriteGroup | QFile::WriteOther));
    return (ownRuntime ? runtime.absoluteFilePath() : QDir::tempPath()) + name;
}

class DialogStateGuard {
public:
    DialogStateGuard() : file_(configFolder() + QStringLiteral("/QtProject.conf")) {
        bool missing = false;
        old_ = readWholeFile(file_, kMaxBytes, &missing);
        if (missing) {
            old_ = QByteArray();
        }
        QString path = kNowhere;
        if (folder_.isValid()) {
            path = folder_.path();
            QFile copy(copyPath());
            if (old_ && !old_->isEmpty() &&
                !(copy.open(QIODevice::WriteOnly) && copy.write(*old_) == old_->size() &&
                  copy.flush())) {
                old_.reset(); // a copy that failed is not written back
            }
        }
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           path + QStringLiteral("/system"));
    }
    ~DialogStateGuard() {
        // Nothing else in the program keeps settings this way; whatever might later is given
        // no state at all rather than a folder that is gone.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, kNowhere);
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, kNowhere);
        // The dialog is gone and has written its state. A file that could not be read is not
        // replaced, nor one that only dialogs made ahead of time and never shown have written
        // (Qt writes a dialog's state whenever it is destroyed).
        if (!old_ || !folder_.isValid() || !shown_) {
            return;
        }
        const auto changed = readWholeFile(copyPath(), kMaxBytes);
        if (changed && *changed != *old_ && QDir().mkpath(QFileInfo(file_).path())) {
            writeWholeFile(file_, *changed);
        }
    }
    // A dialog under this guard has been shown: its state is worth keeping.
    void dialogShown() { shown_ = true; }

    DialogStateGuard(const DialogStateGuard&) = delete;
    DialogStateGuard& operator=(const DialogStateGuard&) = delete;

private:
    static constexpr qint64 kMaxBytes = 1024 * 1024;
    // No folder can be made below a device: QSettings there reads nothing and writes nothing.
    static inline const QString kNowhere = QStringLiteral("/dev/null");

    QString copyPath() const { return folder_.filePath(QStringLiteral("QtProject.conf")); }

    QString file_;
    std::optional<QByteArray> old_; // the file's bytes; nothing when it could not be read
    QTemporaryDir folder_{dialogStateFolderTemplate()};
    bool shown_ = false;
};

namespace {

// How long a window that has painted for the first time idles before a file dialog is made
// ahead of time for it: past its start (the running-copy bus and the settings stamp follow the
// first paint at once), and shorter than a person takes to reach for a button.
constexpr int kPrepareDelayMs = 250;

// How long a closed file dialog is kept before it is destroyed: past the paint of the window the
// user goes on to (some 20 ms after an Open's Return on X11), and before the next dialog is made
// ahead.
constexpr int kDisposeDelayMs = 100;

// A file dialog of `kind`, as chooseFile shows it but for its title, filter and default
// extension, which each call sets.
std::unique_ptr<QFileDialog> makeFileDialog(FileDialogKind kind) {
    const bool save = kind == FileDialogKind::Save;
    auto dialog = std::make_unique<QFileDialog>(nullptr, kProgramTitle);
    dialog->setPalette(desktopPalette());       // Qt's own dialog, where it shows, in the desktop's
    dialog->setIconProvider(&quickFileIcons()); // no icon theme asked for each file's type
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    return dialog;
}

std::size_t kindIndex(FileDialogKind kind) {
    return kind == FileDialogKind::Save ? 1 : 0;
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
// default, and Escape keep it. The box opens above the window that opened the dialog.
bool mayReplace(const QString& title, const QString& path) {
    QMessageBox box(QMessageBox::Warning, title,
                    QStringLiteral("%1 already exists.\nDo you want to replace it?")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeModalWidget());
    box.setPalette(desktopPalette());
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString applicationName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

QtServices::QtServices(bool startedByDesktopBus)
    : disposeTimer_(std::make_unique<QTimer>()), startedByDesktopBus_(startedByDesktopBus) {
    disposeTimer_->setSingleShot(true);
    disposeTimer_->setInterval(kDisposeDelayMs);
    QObject::connect(disposeTimer_.get(), &QTimer::timeout, [this] { disposeUsedDialog(); });
}
QtServices::~QtServices() = default;

MessageAnswer QtServices::showMessage(QWidget* owner, const QString& text, MessageStyle style) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    QMessageBox box(owner ? owner->window() : nullptr);
    box.setPalette(desktopPalette()); // the desktop's box, in the desktop's colours
    box.setWindowTitle(kProgramTitle);
    box.setText(shown);
    box.setTextFormat(Qt::PlainText);
    switch (style) {
    case MessageStyle::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageStyle::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageStyle::YesNoQuestion:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    const int answer = box.exec();
    if (answer == QMessageBox::Yes) {
        return MessageAnswer::Yes;
    }
    return answer == QMessageBox::No ? MessageAnswer::No : MessageAnswer::Ok;
}

void QtServices::openAddress(const QString& address) {
    QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

bool QtServices::claimRunningCopy() {
    return runningCopy_.claim();
}

bool QtServices::handToRunningCopy(const QString& path) {
    return runningCopy_.handOver(path);
}

void QtServices::acceptHandOvers(std::function<void(const QString& path)> open) {
    auto firstOfBusStart = [this] {
        const bool first = startedByDesktopBus_ && !busStartSeen_;
        busStartSeen_ = true;
        return first;
    };
    runningCopy_.listen(
        [open, firstOfBusStart](const QString& path) {
            firstOfBusStart();
            open(path);
        },
        [firstOfBusStart] {
            // The desktop asks the running copy for a plain start (a launcher's click on the
            // menu entry) where it would otherwise start a second copy. That start is made as
            // asked, so it says "Application is already running" and ends, and this copy stays
            // as it is. Only the start that made the bus start this copy is this copy's own.
            if (!firstOfBusStart()) {
                QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
            }
        });
}

SettingsArea& QtServices::settings() {
    if (!settings_) {
        settings_ = std::make_unique<QtSettingsArea>(applicationName());
    }
    return *settings_;
}

std::chrono::year_month_day QtServices::today() {
    const QDate today = QDate::currentDate();
    return std::chrono::year_month_day{std::chrono::year{today.year()},
                                       std::chrono::month{static_cast<unsigned>(today.month())},
                                       std::chrono::day{static_cast<unsigned>(today.day())}};
}

void QtServices::seedRandom() {
    random_.seed(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
}

float QtServices::random() {
    // 24 random bits make every value exact in a float and keep it below 1.
    return static_cast<float>(random_() >> 8) / 16777216.0f;
}

QString QtServices::chooseFile(FileDialogKind kind, const QString& title, const QString& filter,
                               const QString& defaultSuffix) {
    const bool save = kind == FileDialogKind::Save;
    QString chosen;
    {
        // Declared first, so destroyed last: the guard outlives the dialog, which writes its
        // state as it goes.
        std::shared_ptr<DialogStateGuard> state = std::move(prepared_[kindIndex(kind)].state);
        std::unique_ptr<QFileDialog> dialog = std::move(prepared_[kindIndex(kind)].dialog);
        disposeUsedDialog(); // the dialog before writes its state before this one reads it
        // A dialog made ahead of time read Qt's dialog state when it was made, and this one is
        // about to change it: the other kind's goes now, writing its state first, so that this
        // dialog's is the one kept; a fresh one is made once this one is done.
        for (PreparedDialog& other : prepared_) {
            other.dialog.reset();
            other.state.reset();
        }
        if (!dialog) {
            state = dialogState();
            dialog = makeFileDialog(kind);
        }
        ++choosingFile_;
        state->dialogShown();
        dialog->setWindowTitle(title);
        dialog->setNameFilter(qtFileFilter(filter));
        // A Save dialog is given no extension to add: a desktop's own dialog (GTK's) asks about
        // the name as typed, before Qt adds the extension, so it would replace "keep.zvn"
        // unasked when "keep" was typed. The extension is added below, where the name it makes
        // can be asked about.
        dialog->setDefaultSuffix(save ? QString() : defaultSuffix);
        if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
            chosen = dialog->selectedFiles().constFirst();
        }
        // Used once, and a fresh one is made. Qt's own dialog, closed, is hidden at once;
        // destroying it writes Qt's dialog state and, in Qt 6.4, waits for its file-system
        // model's information thread to end (QFileInfoGatherer's destructor), 4 to 18 ms
        // measured on X11, which would come between the user's Return and the window that
        // follows. So it goes kDisposeDelayMs later, by when that window has painted, or before the
        // next dialog reads the state. qt_services_test's preparedDialogIsTheOneShown checks that
        // the closed dialog is hidden on return and gone soon after,
        // dialogKeepsItsStateInQtsOwnFile that its state is written. A desktop's own dialog
        // (GTK's, the portal's), which has no widgets of Qt's, goes at once: kept a moment, it
        // kept the question about replacing a file from showing (file_dialog_test.sh).
        if (dialog->findChild<QListView*>(QStringLiteral("listView"))) {
            used_.dialog = std::move(dialog);
            used_.state = std::move(state);
            disposeTimer_->start();
        }
        dialog.reset();
        state.reset();
        --choosingFile_;
    }
    prepareFileDialogSoon(FileDialogKind::Open);
    prepareFileDialogSoon(FileDialogKind::Save);
    if (!save || chosen.isEmpty()) {
        return chosen;
    }
    // Every dialog has asked about the name it returns; only a name this adds the extension to
    // is still to be asked about. No is a cancel.
    const QString named = withDefaultSuffix(chosen, defaultSuffix);
    if (named != chosen && QFileInfo(named).exists() && !mayReplace(title, named)) {
        return {};
    }
    return named;
}

void QtServices::prepareFileDialog(QWidget* window, FileDialogKind kind) {
    if (!window || nativeFileDialogs_) {
        return;
    }
    prepared_[kindIndex(kind)].window = window;
    runAfterFirstPaint(*window, [this, kind] { prepareFileDialogSoon(kind); });
}

void QtServices::prepareFileDialogSoon(FileDialogKind kind) {
    if (QWidget* window = prepared_[kindIndex(kind)].window) {
        QTimer::singleShot(kPrepareDelayMs, window, [this, kind] { prepareFileDialogNow(kind); });
    }
}

void QtServices::prepareFileDialogNow(FileDialogKind kind) {
    PreparedDialog& ready = prepared_[kindIndex(kind)];
    if (nativeFileDialogs_ || !ready.window || ready.dialog || choosingFile_ > 0) {
        return;
    }
    // Not while a screen reader listens: building a file dialog, Qt 6.4 tells it that the
    // sidebar's first place ("Computer") has the focus (QListView::currentChanged sends a Focus
    // event without asking whether the list has the focus), and Orca then reads that hidden list
    // as where the user is. The dialog is then made when asked for, as Qt's own are. The Orca
    // suite (tests/desktop/orca_test.sh) fails on its Where Am I in the main window if a
    // dialog is made ahead while Orca runs.
    if (QAccessible::isActive()) {
        return;
    }
    // Making a dialog costs some 60 ms of the UI thread; input that arrives meanwhile waits that
    // long, once per dialog. Showing it later costs a tenth of making it.
    disposeUsedDialog();
    std::shared_ptr<DialogStateGuard> state = dialogState();
    std::unique_ptr<QFileDialog> dialog = makeFileDialog(kind);
    // Qt 6.4 builds the dialog's widgets, their icons included, in QFileDialog's constructor
    // (QFileDialogPrivate::init calls createWidgets), unless the platform theme supplies a dialog
    // of its own (GTK's, the desktop portal's), whose window exists only while it is shown and
    // which Qt makes no widgets for. Such a dialog gains nothing from being made early, and none
    // is made ahead again. qt_services_test's fileDialogIsBuiltWhenMade fails if Qt stops
    // building the widgets in the constructor.
    if (!dialog->findChild<QListView*>(QStringLiteral("listView"))) {
        nativeFileDialogs_ = true;
        return;
    }
    ready.state = std::move(state);
    ready.dialog = std::move(dialog);
}

void QtServices::disposeUsedDialog() {
    disposeTimer_->stop();
    used_.dialog.reset();
    used_.state.reset(); // after the dialog, which writes its state under it
}

std::shared_ptr<DialogStateGuard> QtServices::dialogState() {
    std::shared_ptr<DialogStateGuard> state = dialogState_.lock();
    if (!state) {
        state = std::make_shared<DialogStateGuard>();
        dialogState_ = state;
    }
    return state;
}

bool QtServices::hasDefaultPrinter(QString* whyNone) {
    // Without print support nothing can be printed, and the report window's answer to "no
    // printer" is what is left to the user: to save the report as a PDF file instead.
    if (!loadPrintModule()) {
        if (whyNone) {
            *whyNone = QStringLiteral("print support could not be loaded");
        }
        return false;
    }
    // Qt's own look-up blocks for about two minutes on a print server that takes the connection
    // and never answers: the server is asked first, on a thread of its own that gives up at the
    // limit, while the windows go on painting. Only a server that answered is asked again, by
    // Qt, for its default printer.
    if (askPrintServer(kPrinterLookupLimitMs) == ZelvorinPrintServerSilent) {
        if (whyNone) {
            *whyNone = QStringLiteral("the print server did not answer within %1 seconds")
                           .arg(kPrinterLookupLimitMs / 1000);
        }
        return false;
    }
    return hasDefaultPrinter_();
}

int QtServices::askPrintServer(int timeoutMs) {
    // Shared with the thread, which may outlive this call (a host name the resolver is slow to
    // look up); the module that runs it is never unloaded.
    struct Question {
        std::atomic<bool> done = false;
        std::atomic<int> answer = ZelvorinPrintServerSilent;
        QEventLoop* waiting = nullptr; // touched on this thread only
    };
    const auto question = std::make_shared<Question>();
    QEventLoop waiting;
    question->waiting = &waiting;
    std::thread([question, ask = askPrintServer_, timeoutMs] {
        question->answer = ask(timeoutMs);
        question->done = true;
        // Ends the wait at once, on the waiting thread, if it still waits.
        if (QCoreApplication* application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                application,
                [question] {
                    if (question->waiting) {
                        question->waiting->quit();
                    }
                },
                Qt::QueuedConnection);
        }
    }).detach();
    // Painting goes on, and timers run; what the user types or clicks waits for the answer, so
    // no second Print starts inside the first.
    QTimer::singleShot(timeoutMs, &waiting, &QEventLoop::quit);
    if (!question->done) {
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    }
    question->waiting = nullptr;
    return question->done ? question->answer.load() : int(ZelvorinPrintServerSilent);
}

bool QtServices::printToDefaultPrinter(const QTextDocument& document) {
    return loadPrintModule() && printToDefaultPrinter_(&document);
}

bool QtServices::loadPrintModule() {
    if (printModuleTried_) {
        return askPrintServer_ && hasDefaultPrinter_ && printToDefaultPrinter_;
    }
    printModuleTried_ = true;
    // Loaded once and never unloaded: Qt's print support, which it brings, keeps state of its
    // own for the rest of the run.
    const QByteArray path = QFile::encodeName(printModulePath());
    // Bound lazily: the libraries that the print server's library brings along without asking
    // to be bound at once (its encryption, name look-up and Kerberos libraries) then resolve
    // only what printing calls, 6.2 M instructions less than binding them whole (callgrind).
    // The module itself is linked to be bound at once (-z now, checked by the links test), as
    // are Qt's print support and the print server's library, so a symbol missing in any of them
    // still fails here, with the message below, and never halfway through a print.
    void* module = dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
        qWarning("Printing is not available: %s", dlerror());
        return false;
    }
    // Typed from the module's own declarations, so the two sides cannot disagree.
    const auto askServer = reinterpret_cast<decltype(&zelvorin_ask_print_server)>(
        dlsym(module, "zelvorin_ask_print_server"));
    const auto hasPrinter = reinterpret_cast<decltype(&zelvorin_has_default_printer)>(
        dlsym(module, "zelvorin_has_default_printer"));
    const auto print = reinterpret_cast<decltype(&zelvorin_print_to_default_printer)>(
        dlsym(module, "zelvorin_print_to_default_printer"));
    if (!askServer || !hasPrinter || !print) {
        qWarning("Printing is not available: %s lacks its entry points", path.constData());
        return false;
    }
    askPrintServer_ = askServer;
    hasDefaultPrinter_ = hasPrinter;
    printToDefaultPrinter_ = print;
    return true;
}

void QtServices::endProgram() {
    QCoreApplication::exit(0);
}

void openPage(Services& services, std::string_view pageKey) {
    services.openAddress(QString::fromStdString(pageAddress(pageKey)));
}

QString printModulePath() {
    // Found from the program's own file, never from the environment or the current folder: the
    // program lies in bin/ once installed (src/ in the build tree), the module in lib/zelvorin/
    // beside that folder.
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/../lib/zelvorin/" ZELVORIN_PRINT_MODULE_FILE);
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
