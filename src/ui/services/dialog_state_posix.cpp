#include "ui/services/dialog_state.h"

#include "ui/files/config_folder.h"
#include "ui/files/ending_signals.h"
#include "ui/files/whole_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSettings>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvorin {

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
        caught_.emplace(noteEndingSignal);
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
        caught_.reset();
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
    std::optional<EndingSignalsTaken> caught_; // the ending signals, while the folder exists
};

namespace {

// At most this many of a start's stale folders are removed; the rest go at later starts.
constexpr int kMaxSweptFolders = 64;

// The names in `parent` that begin with the guard folders' prefix. The temporary folder may hold
// hundreds of entries: QDir's listing made a string, a file information and a wildcard match of
// each (some 7 million instructions where it held a thousand); here each name is compared as
// bytes, and only the few that match become strings.
QStringList dialogFolderNames(const QString& parent) {
    QStringList names;
    DIR* folder = ::opendir(QFile::encodeName(parent).constData());
    if (!folder) {
        return names;
    }
    const QByteArray prefix = QFile::encodeName(kDialogFolderPrefix);
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strncmp(entry->d_name, prefix.constData(), std::size_t(prefix.size())) == 0) {
            names << QFile::decodeName(entry->d_name);
        }
    }
    ::closedir(folder);
    return names;
}

} // namespace

void sweepStaleDialogFolders() {
    int swept = 0;
    for (const QString& parent : dialogStateParents()) {
        for (const QString& name : dialogFolderNames(parent)) {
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

std::shared_ptr<DialogStateGuard> guardDialogState() {
    return std::make_shared<DialogStateGuard>();
}

} // namespace zelvorin
