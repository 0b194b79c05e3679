#include "ui/qt_services.h"

#include "report/windows1252.h"

#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTextDocument>
#include <QUrl>
#include <cups/cups.h>

namespace zelvorin {

namespace {

// The per-user settings area: an INI file in the user's configuration folder, named after the
// executable, so a renamed copy keeps its own settings. Values are Windows-1252 bytes.
class QtSettingsArea final : public SettingsArea {
public:
    explicit QtSettingsArea(const QString& applicationName)
        : settings_(QSettings::IniFormat, QSettings::UserScope, applicationName, applicationName) {}

    std::string Value(std::string_view section, std::string_view name) override {
        const QString stored = settings_.value(Key(section, name)).toString();
        return Utf8ToWindows1252(stored.toStdString()).value_or(std::string());
    }

    void SetValue(std::string_view section, std::string_view name,
                  std::string_view value) override {
        settings_.setValue(Key(section, name), QString::fromStdString(Windows1252ToUtf8(value)));
        settings_.sync();
    }

private:
    static QString Key(std::string_view section, std::string_view name) {
        return QString::fromStdString(Windows1252ToUtf8(section)) + '/' +
               QString::fromStdString(Windows1252ToUtf8(name));
    }

    QSettings settings_;
};

QString ApplicationName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

QtServices::QtServices() = default;
QtServices::~QtServices() = default;

MessageAnswer QtServices::ShowMessage(QWidget* owner, const QString& text, MessageStyle style) {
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

void QtServices::OpenAddress(const QString& address) {
    QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

bool QtServices::IsAnotherCopyRunning() {
    // One lock per user in the runtime folder. The lock names the process that holds it, so a
    // lock left behind by a crashed copy is taken over; of two copies started at once only one
    // can win. A folder where no lock can be made at all does not stop the program.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    runningCopyLock_ = std::make_unique<QLockFile>(folder + QStringLiteral("/zelvorin.lock"));
    runningCopyLock_->setStaleLockTime(0);
    if (runningCopyLock_->tryLock(0)) {
        return false;
    }
    if (runningCopyLock_->error() != QLockFile::LockFailedError) {
        return false;
    }
    // Held by a running copy, unless what holds the place is no lock at all (a folder, say).
    // A copy that has just won may not have written its lock yet: look again a few times.
    for (int attempt = 0; attempt < 5; ++attempt) {
        qint64 pid = 0;
        QString host;
        QString application;
        if (runningCopyLock_->getLockInfo(&pid, &host, &application)) {
            return true;
        }
        if (runningCopyLock_->tryLock(50)) {
            return false;
        }
    }
    return false;
}

SettingsArea& QtServices::Settings() {
    if (!settings_) {
        settings_ = std::make_unique<QtSettingsArea>(ApplicationName());
    }
    return *settings_;
}

std::chrono::year_month_day QtServices::Today() {
    const QDate today = QDate::currentDate();
    return std::chrono::year_month_day{std::chrono::year{today.year()},
                                       std::chrono::month{static_cast<unsigned>(today.month())},
                                       std::chrono::day{static_cast<unsigned>(today.day())}};
}

void QtServices::SeedRandom() {
    random_.seed(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
}

float QtServices::Random() {
    // 24 random bits make every value exact in a float and keep it below 1.
    return static_cast<float>(random_() >> 8) / 16777216.0f;
}

QString QtServices::OpenFileName(const QString& title, const QString& filter,
                                 const QString& defaultSuffix) {
    QFileDialog dialog(nullptr, title, QString(), QtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString QtServices::SaveFileName(const QString& title, const QString& filter,
                                 const QString& defaultSuffix) {
    QFileDialog dialog(nullptr, title, QString(), QtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

bool QtServices::HasDefaultPrinter() {
    return !QPrinterInfo::defaultPrinter().isNull();
}

bool QtServices::PrintToDefaultPrinter(const QTextDocument& document) {
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    if (!printer.isValid()) {
        return false;
    }
    // The job's name in the print queue (and the name a PDF printer gives the file).
    printer.setDocName(QStringLiteral("Zelvorin Report"));
    document.print(&printer);
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
        return false;
    }
    // Qt hands the job to the print server when the printing ends and drops the server's
    // answer, so a queue that rejects jobs would pass for printed. That answer is still the
    // last status of the server's library on this thread.
    const ipp_status_t answer = cupsLastError();
    return answer >= IPP_STATUS_OK && answer <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

void QtServices::EndProgram() {
    QCoreApplication::exit(0);
}

QString QtFileFilter(const QString& filter) {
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
