/*
 * Fills the session seam with Qt and the platform: one RunningCopy member takes the claim,
 * hand-over and listening calls as they come, the settings file opens on first ask, and the date
 * comes from the system clock.
 */
#include "ui/session/qt_session.h"

#include "ui/session/settings_file.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>

namespace zelvorin {

namespace {

// The program file's name without its last suffix, which names the settings file.
QString applicationName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

QtSession::QtSession() = default;

QtSession::~QtSession() = default;

bool QtSession::claimRunningCopy() {
    return runningCopy_.claim();
}

bool QtSession::handToRunningCopy(const QString& path) {
    return runningCopy_.handOver(path);
}

void QtSession::acceptHandOvers(std::function<void(const HandOver& handOver)> open,
                                std::function<void()> activate) {
    runningCopy_.listen(std::move(open), std::move(activate));
}

SettingsArea& QtSession::settings() {
    // Opened once, on first ask; later calls return that same area for the session's life.
    if (!settings_) {
        settings_ = openSettingsFile(applicationName());
    }
    return *settings_;
}

std::chrono::year_month_day QtSession::today() {
    const QDate today = QDate::currentDate();
    return std::chrono::year_month_day{std::chrono::year{today.year()},
                                       std::chrono::month{static_cast<unsigned>(today.month())},
                                       std::chrono::day{static_cast<unsigned>(today.day())}};
}

void QtSession::endProgram() {
    // Asks Qt's event loop to end with status 0; it ends once control returns to the loop.
    QCoreApplication::exit(0);
}

} // namespace zelvorin
