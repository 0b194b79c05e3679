#include "ui/services/qt_services.h"

#include "logic/site/web_pages.h"
#include "logic/storage/ini_file.h"
#include "logic/storage/windows1252.h"
#include "ui/files/whole_file.h"
#include "ui/printing/print_module.h"

#include <QAbstractItemView>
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
#include <QItemSelectionModel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QSettings>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <atomic>
#include <cerrno>
#include <csignal>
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
        if (missing || (!bytes_ && setAside())) {
            bytes_ = QByteArray();
        }
        // Anything else that is there but cannot be read (a pipe, a folder, a link, another
        // user's file) is neither read nor replaced.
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

    // A plain file of the user's own that is not read (larger than any settings file the
    // program writes, or unreadable) would keep the settings, the update reminder's stamp among
    // them, off for good: it is renamed to the first free name of "NAME.set-aside",
    // "NAME.set-aside-2" ..., never replacing anything, and the settings start afresh.
    bool setAside() const {
        struct stat info {};
        if (::lstat(QFile::encodeName(file_).constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid()) {
            return false;
        }
        for (int number = 1; number <= 100; ++number) {
            const QString name = file_ + QStringLiteral(".set-aside") +
                                 (number > 1 ? '-' + QString::number(number) : QString());
            if (QFile::rename(file_, name)) { // never over an existing file
                return true;
            }
            if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink()) {
                return false; // the rename failed for another reason
            }
        }
        return false;
    }

    QString file_;
    std::optional<QByteArray> bytes_; // the file's bytes; nothing when it could not be read
};

} // namespace

// Qt's file dialog keeps its state (the folder last visited, its history and side bar) in
// QSettings(QSettings::UserScope, "QtProject"), that is QtProject.conf in the user's
// configuration folder: read when a dialog is made, written when it is destroyed (Qt 6.4,
// QFileDialogPrivate::init and saveSettings). QSettings waits without limit on that file's lock
// (for ever where a folder stands in its place), and opening a pipe put where the file was
// blocks. So while a dialog is made, shown and destroyed (chooseFile), QSettings' user and
// system paths name a folder of the guard's own, removed with it: the file is copied there
// first, read without waiting, and a changed copy is written back whole afterwards
// (ui/files/whole_file.h). Whatever state QtProject.conf and its lock are in, a dialog opens and
// closes at once; at worst it forgets where it was. Once the dialog has gone the paths are
// QSettings' own again. The file_system test's dialog rows fail if a dialog reaches
// QtProject.conf or its lock around these paths, qt_services_test's
// dialogKeepsItsStateInQtsOwnFile fails if Qt stops keeping its state in that file through them,
// and laterSettingsReadAndWrite if the paths are left anywhere else.
//
// The guard's folder lies in the user's runtime folder where that is the user's own, elsewhere
// in the temporary folder, and is named after the process that made it. SIGTERM, SIGHUP and
// SIGINT, where they would end the program, end the dialog instead while the folder exists: the
// folder goes, and the program then ends as the signal would have ended it. What a copy killed
// outright leaves is swept at the next start (sweepStaleDialogFolders).
namespace {

const QString kDialogFolderPrefix = QStringLiteral("zelvorin-dialog-");

// The folders the guard's folder may lie in: the runtime folder, where it is the user's own, and
// the temporary folder.
QStringList dialogStateParents() {
    QStringList parents;
    const QFileInfo runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    const bool ownRuntime = runtime.isAbsolute() && runtime.isDir() && !runtime.isSymLink() &&
                            runtime.ownerId() == ::geteuid() &&
                            !(runtime.permissions() & (QFile::WriteGroup | QFile::WriteOther));
    if (ownRuntime) {
        parents << runtime.absoluteFilePath();
    }
    parents << QDir::tempPath();
    return parents;
}

QString dialogStateFolderTemplate() {
    return dialogStateParents().constFirst() + '/' + kDialogFolderPrefix +
           QString::number(::getpid()) + QStringLiteral("-XXXXXX");
}

// QSettings' own paths, as Qt 6.4 sets them before any are changed (qsettings.cpp,
// initDefaultPaths): the configuration folder for the user, Qt's settings folder for the system.
void restoreQtSettingsPaths() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configFolder());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                       QLibraryInfo::path(QLibraryInfo::SettingsPath));
}

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The signal caught while a guard's folder exists, and the pipe that wakes the event loop.
std::atomic<int> caughtSignal{0};
std::atomic<int> signalPipeInput{-1};

extern "C" void noteEndingSignal(int signal) {
    const int savedErrno = errno;
    int none = 0;
    caughtSignal.compare_exchange_strong(none, signal);
    const int input = signalPipeInput.load();
    if (input >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(input, "s", 1);
    }
    errno = savedErrno;
}

} // namespace

class DialogStateGuard {
public:
    DialogStateGuard() : file_(configFolder() + QStringLiteral("/QtProject.conf")) {
        catchEndingSignals();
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
        restoreQtSettingsPaths();
        // The dialog is gone and has written its state. A file that could not be read is not
        // replaced.
        if (old_ && folder_.isValid()) {
            const auto changed = readWholeFile(copyPath(), kMaxBytes);
            if (changed && *changed != *old_ && QDir().mkpath(QFileInfo(file_).path())) {
                writeWholeFile(file_, *changed);
            }
        }
        folder_.remove();
        endCatchingSignals();
    }

    DialogStateGuard(const DialogStateGuard&) = delete;
    DialogStateGuard& operator=(const DialogStateGuard&) = delete;

private:
    static constexpr qint64 kMaxBytes = 1024 * 1024;
    // No folder can be made below a device: QSettings there reads nothing and writes nothing.
    static inline const QString kNowhere = QStringLiteral("/dev/null");

    QString copyPath() const { return folder_.filePath(QStringLiteral("QtProject.conf")); }

    // The ending signals that would end the program now wake the event loop instead, which ends
    // every event loop running (the dialog's, a question's above it) so that the dialog goes.
    // A signal that the program ignores or handles itself is left as it is.
    void catchEndingSignals() {
        caughtSignal = 0;
        if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
            pipe_[0] = pipe_[1] = -1;
            return;
        }
        signalPipeInput = pipe_[1];
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            struct sigaction current {};
            if (::sigaction(kEndingSignals[i], nullptr, &current) != 0 ||
                current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO)) {
                continue;
            }
            struct sigaction caught {};
            caught.sa_handler = noteEndingSignal;
            caught.sa_flags = SA_RESTART;
            sigemptyset(&caught.sa_mask);
            installed_[i] = ::sigaction(kEndingSignals[i], &caught, nullptr) == 0;
        }
        signals_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
        QObject::connect(signals_.get(), &QSocketNotifier::activated, [this] {
            char bytes[16];
            while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
            }
            QCoreApplication::exit(128 + caughtSignal.load());
        });
    }

    // The signals are the program's as before; one caught meanwhile now ends the program as it
    // would have.
    void endCatchingSignals() {
        signals_.reset();
        struct sigaction ending {};
        ending.sa_handler = SIG_DFL;
        sigemptyset(&ending.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            if (installed_[i]) {
                ::sigaction(kEndingSignals[i], &ending, nullptr);
            }
        }
        signalPipeInput = -1;
        for (int& end : pipe_) {
            if (end >= 0) {
                ::close(end);
            }
        }
        if (const int signal = caughtSignal.exchange(0)) {
            ::raise(signal);
        }
    }

    QString file_;
    std::optional<QByteArray> old_; // the file's bytes; nothing when it could not be read
    QTemporaryDir folder_{dialogStateFolderTemplate()};
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> signals_;
    bool installed_[std::size(kEndingSignals)] = {};
};

namespace {

// At most this many of a start's stale folders are removed; the rest go at later starts.
constexpr int kMaxSweptFolders = 64;

void sweepStaleDialogFolders() {
    int swept = 0;
    for (const QString& parent : dialogStateParents()) {
        const QStringList names = QDir(parent).entryList(
            {kDialogFolderPrefix + '*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            if (swept >= kMaxSweptFolders) {
                return;
            }
            // Only a folder of this user's own, never a link, and never one whose process
            // still runs (a name without a process is an older version's).
            const QString path = parent + '/' + name;
            struct stat info {};
            if (::lstat(QFile::encodeName(path).constData(), &info) != 0 ||
                !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
                continue;
            }
            bool isNumber = false;
            const qint64 process =
                name.mid(kDialogFolderPrefix.size()).section('-', 0, 0).toLongLong(&isNumber);
            const bool runs = isNumber && (process == ::getpid() ||
                                           ::kill(pid_t(process), 0) == 0 || errno == EPERM);
            if (runs) {
                continue;
            }
            QDir(path).removeRecursively(); // removes the links it holds, never what they name
            ++swept;
        }
    }
}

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

// Whether a window of the program that has been hidden (a file dialog just closed) is still on
// the screen, as the window system has not yet unmapped it, or still holds the keyboard.
bool windowLeavingTheScreen() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() &&
            (window->isExposed() || window == QGuiApplication::focusWindow())) {
            return true;
        }
    }
    return false;
}

// Whether the window that `popup` drops down from is hidden: its parent's, or for a completer's
// list, which has no parent, the window of the box it completes (its focus proxy).
bool windowLeftPopupOpen(const QWidget* popup) {
    const QWidget* owner = popup->parentWidget() ? popup->parentWidget() : popup->focusProxy();
    return owner && !owner->window()->isVisible();
}

// Waits until no window of the program is leaving the screen and `window` holds the keyboard
// again (the window manager hands it back once the dialog has gone), kMessageOwnerWaitMs at most.
// Windows paint and timers run meanwhile, and what the user types waits. A window that is hidden
// is not waited for.
void waitUntilActive(QWidget* window) {
    // A popup that a window which has gone left open (the completer of a file dialog's name box,
    // open as Return took the name) still counts as open to Qt 6.4, which then makes no window
    // the active one: the box would open inactive, and a screen reader would say its button
    // alone. It closes with the window it belonged to.
    for (int popups = 0; popups < 10; ++popups) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || !windowLeftPopupOpen(popup)) {
            break;
        }
        popup->close();
    }
    const auto ready = [window = QPointer<QWidget>(window)] {
        return !window || !window->isVisible() ||
               (!windowLeavingTheScreen() &&
                QGuiApplication::focusWindow() == window->window()->windowHandle());
    };
    if (ready()) {
        return;
    }
    QEventLoop waiting;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, &waiting, &QEventLoop::quit);
    // Nothing tells of an unmapped window: it is asked after every 5 ms.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &waiting, [&waiting, &ready] {
        if (ready()) {
            waiting.quit();
        }
    });
    limit.start(kMessageOwnerWaitMs);
    poll.start(5);
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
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

// While it lives, input to the program's windows is dropped, and the closing of a window (not a
// tooltip or a menu, which close as they hide) ends `loop`.
class InputHold final : public QObject {
public:
    explicit InputHold(QEventLoop& loop) : loop_(loop) { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Close && object->isWidgetType()) {
            const Qt::WindowType type = static_cast<QWidget*>(object)->windowType();
            if (type == Qt::Window || type == Qt::Dialog) {
                loop_.quit();
            }
            return false;
        }
        return event->isInputEvent();
    }

private:
    QEventLoop& loop_;
};

QString applicationName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

QtServices::QtServices() = default;

QtServices::~QtServices() {
    if (sweeper_.joinable()) {
        sweeper_.join(); // a bounded piece of work
    }
}

MessageAnswer QtServices::showMessage(QWidget* owner, const QString& text, MessageStyle style) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    // Shown once its window is active again: after a file dialog has left the screen.
    QPointer<QWidget> window = owner ? owner->window() : nullptr;
    waitUntilActive(window);
    QMessageBox box(window);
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
    if (!runningCopy_.claim()) {
        return false;
    }
    // What copies ended outright left of their dialogs' state goes, off the window's thread.
    if (!sweeper_.joinable()) {
        sweeper_ = std::thread(sweepStaleDialogFolders);
    }
    return true;
}

bool QtServices::handToRunningCopy(const QString& path) {
    return runningCopy_.handOver(path);
}

void QtServices::acceptHandOvers(std::function<void(const HandOver& handOver)> open,
                                 std::function<void()> activate) {
    runningCopy_.listen(std::move(open), std::move(activate));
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
    // Painting goes on, and timers run; what the user types or clicks meanwhile is dropped, so
    // no second Print starts inside the first. A window asked to close (its close box, Alt+F4)
    // closes, and the wait ends. Qt's own way to hold input back, ExcludeUserInputEvents, would
    // hold back the close too: on X11 Qt 6.4 counts the window manager's WM_DELETE_WINDOW
    // as input (QXcbConnection::isUserInputEvent).
    QTimer::singleShot(timeoutMs, &waiting, &QEventLoop::quit);
    InputHold hold(waiting);
    if (!question->done) {
        waiting.exec();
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
