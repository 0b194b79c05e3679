#include "ui/services/qt_services.h"

#include "logic/site/web_pages.h"
#include "logic/storage/windows1252.h"
#include "ui/files/whole_file.h"
#include "ui/printing/print_module.h"
#include "ui/style/window_style.h"

#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvorin {

namespace {

// The per-user settings area: an INI file in the user's configuration folder, named after the
// executable, so a renamed copy keeps its own settings. Values are Windows-1252 bytes.
//
// QSettings never works on that file itself: it waits without limit on the lock file beside it
// (for ever where a folder stands in the lock's place) and on a pipe put where the file was.
// The file is read once, without waiting; QSettings works on a private copy of its bytes, made
// for each call in a folder of its own and removed with it, and a change is written back whole
// (ui/whole_file.h). Whatever state the settings folder is in, the program starts at once; at
// worst the stamp is not kept.
class QtSettingsArea final : public SettingsArea {
public:
    explicit QtSettingsArea(const QString& applicationName)
        : file_(settingsFolder() + '/' + applicationName + '/' + applicationName +
                QStringLiteral(".ini")) {
        bool missing = false;
        bytes_ = readWholeFile(file_, kMaxSettingsBytes, &missing);
        if (missing) {
            bytes_ = QByteArray();
        }
        // A file that is there but cannot be read is neither read nor replaced.
    }

    std::string value(std::string_view section, std::string_view name) override {
        Copy copy(bytes_);
        if (!copy.settings) {
            return {};
        }
        const QString stored = copy.settings->value(settingsKey(section, name)).toString();
        return utf8ToWindows1252(stored.toStdString()).value_or(std::string());
    }

    void setValue(std::string_view section, std::string_view name,
                  std::string_view value) override {
        Copy copy(bytes_);
        if (!copy.settings) {
            return;
        }
        copy.settings->setValue(settingsKey(section, name), toQString(windows1252ToUtf8(value)));
        copy.settings->sync();
        if (copy.settings->status() != QSettings::NoError) {
            return;
        }
        const auto bytes = readWholeFile(copy.settings->fileName(), kMaxSettingsBytes);
        if (bytes && QDir().mkpath(QFileInfo(file_).path()) &&
            writeWholeFile(file_, *bytes).isEmpty()) {
            bytes_ = bytes;
        }
    }

private:
    static constexpr qint64 kMaxSettingsBytes = 1024 * 1024;

    // QSettings on a copy of `bytes` in a temporary folder of its own, gone with the copy; no
    // settings when there are no bytes (a file that could not be read) or no folder. The copy
    // lives for one call, so it is written plainly, not synced to the disk.
    struct Copy {
        explicit Copy(const std::optional<QByteArray>& bytes) {
            if (!bytes || !folder.isValid()) {
                return;
            }
            const QString path = folder.filePath(QStringLiteral("settings.ini"));
            QFile file(path);
            if (bytes->isEmpty() || (file.open(QIODevice::WriteOnly) &&
                                     file.write(*bytes) == bytes->size() && file.flush())) {
                settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
            }
        }
        QTemporaryDir folder;
        std::unique_ptr<QSettings> settings; // goes before its folder
    };

    static QString settingsFolder() {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        return folder.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : folder;
    }

    static QString settingsKey(std::string_view section, std::string_view name) {
        return toQString(windows1252ToUtf8(section)) + '/' + toQString(windows1252ToUtf8(name));
    }

    QString file_;
    std::optional<QByteArray> bytes_; // the file's bytes; nothing when it could not be read
};

// Opens what the running-copy lock is taken on: the lock file in `folder`, made if need be; a
// folder or a read-only file standing in its place; or, where nothing can be made or opened
// there (a link, a folder that admits no new file), the folder itself. -1 when none can be.
int openLockTarget(const QString& folder, const QString& name) {
    const QByteArray lock = QFile::encodeName(folder + '/' + name);
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = ::open(lock.constData(), O_RDWR | O_CREAT | flags, 0600);
    if (fd < 0) {
        fd = ::open(lock.constData(), O_RDONLY | flags);
    }
    if (fd < 0) {
        fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    return fd;
}

QString applicationName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

QtServices::QtServices() = default;
QtServices::~QtServices() {
    if (runningCopyLock_ >= 0) {
        ::close(runningCopyLock_); // the claim ends with this copy
    }
}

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

bool QtServices::isAnotherCopyRunning() {
    if (runningCopyLock_ >= 0) {
        return false; // this copy holds the claim already
    }
    // One lock per user in the runtime folder: an advisory lock on an open file, which the
    // kernel drops when the process ends, however it ends. Whatever a copy left in the file
    // (nothing, if it was killed while making it) claims nothing: the lock is taken at once, and
    // of two copies started together exactly one gets it.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    int fd = runtime.isEmpty() ? -1 : openLockTarget(runtime, QStringLiteral("zelvorin.lock"));
    if (fd < 0) {
        // No runtime folder to lock in: the temporary folder, with one lock per user there.
        fd = openLockTarget(QDir::tempPath(), QStringLiteral("zelvorin-%1.lock").arg(::geteuid()));
    }
    if (fd < 0) {
        return false; // no lock is possible at all; that does not stop the program
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    }
    runningCopyLock_ = fd;
    // Repair what the file says: it names the copy that holds it (for people; the lock itself
    // is what counts).
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
        opened.st_uid == ::geteuid() && ::ftruncate(fd, 0) == 0) {
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::pwrite(fd, pid.constData(), size_t(pid.size()), 0) < 0) {
            // the lock holds all the same
        }
    }
    return false;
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

QString QtServices::openFileName(const QString& title, const QString& filter,
                                 const QString& defaultSuffix) {
    QFileDialog dialog(nullptr, title, QString(), qtFileFilter(filter));
    dialog.setPalette(desktopPalette()); // Qt's own dialog, where it shows, in the desktop's
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString QtServices::saveFileName(const QString& title, const QString& filter,
                                 const QString& defaultSuffix) {
    QFileDialog dialog(nullptr, title, QString(), qtFileFilter(filter));
    dialog.setPalette(desktopPalette());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

bool QtServices::hasDefaultPrinter() {
    // Without print support nothing can be printed, and the report window's answer to "no
    // printer" is what is left to the user: to save the report as a PDF file instead.
    return loadPrintModule() && hasDefaultPrinter_();
}

bool QtServices::printToDefaultPrinter(const QTextDocument& document) {
    return loadPrintModule() && printToDefaultPrinter_(&document);
}

bool QtServices::loadPrintModule() {
    if (printModuleTried_) {
        return hasDefaultPrinter_ && printToDefaultPrinter_;
    }
    printModuleTried_ = true;
    // Loaded once and never unloaded: Qt's print support, which it brings, keeps state of its
    // own for the rest of the run.
    const QByteArray path = QFile::encodeName(printModulePath());
    void* module = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        qWarning("Printing is not available: %s", dlerror());
        return false;
    }
    // Typed from the module's own declarations, so the two sides cannot disagree.
    const auto hasPrinter = reinterpret_cast<decltype(&zelvorin_has_default_printer)>(
        dlsym(module, "zelvorin_has_default_printer"));
    const auto print = reinterpret_cast<decltype(&zelvorin_print_to_default_printer)>(
        dlsym(module, "zelvorin_print_to_default_printer"));
    if (!hasPrinter || !print) {
        qWarning("Printing is not available: %s lacks its entry points", path.constData());
        return false;
    }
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
