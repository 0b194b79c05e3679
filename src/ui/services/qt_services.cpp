#include "ui/services/qt_services.h"

#include "logic/site/web_pages.h"
#include "logic/storage/ini_file.h"
#include "logic/storage/windows1252.h"
#include "ui/files/whole_file.h"
#include "ui/printing/print_module.h"
#include "ui/style/window_style.h"

#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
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

    static QString settingsFolder() {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        return folder.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : folder;
    }

    QString file_;
    std::optional<QByteArray> bytes_; // the file's bytes; nothing when it could not be read
};

QString applicationName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

QtServices::QtServices(bool startedByDesktopBus) : startedByDesktopBus_(startedByDesktopBus) {}
QtServices::~QtServices() = default;

MessageAnswer QtServices::showMessage(QWidget* owner, const QString& text, MessageStyle style) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    QMessageBox box(owner ? owner->window() : nullptr);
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

QString QtServices::openFileName(const QString& title, const QString& filter,
                                 const QString& defaultSuffix) {
    QFileDialog dialog(nullptr, title, QString(), qtFileFilter(filter));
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
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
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
