#include "ui/shell/shell.h"

#include "logic/signs/sign_catalogue.h"
#include "logic/signs/sun_sign.h"
#include "logic/site/update_reminder.h"
#include "logic/site/web_pages.h"
#include "ui/shell/process_signals.h"
#include "ui/shell/window_showing.h"
#include "ui/style/program_icons.h"
#include "ui/style/window_style.h"
#include "ui/widgets/access_keys.h"
#include "ui/widgets/first_paint.h"
#include "ui/windows/about_window.h"
#include "ui/windows/farewell_window.h"
#include "ui/windows/main_window.h"
#include "ui/windows/report_window.h"
#include "ui/windows/result_window.h"

#include <QApplication>
#include <QDir>
#include <QPixmapCache>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <utility>

namespace zelvorin {

namespace {

// Raises a window above the others, restored if it was minimised, and gives it the keyboard.
void bringToFront(QWidget& window) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}

// Qt 6.4's Fusion style keys the pixmaps it caches (buttons, frames, lists) by the palette's
// cacheKey(), and every control of a window made afresh has a palette copy with a key of its own
// (QWidget resolves each control's palette into a new copy). Nothing cached for a window that
// has closed is ever found again, so it goes with it; kept, it filled the cache to its 10 MiB
// limit over a hundred switches or reports. shell_test's memoryStaysFlat fails if a new window's
// controls come to share their palettes' keys with the old one's. The sign pictures are kept
// elsewhere, for the run.
void forgetClosedWindowsPixmaps() {
    QPixmapCache::clear();
}

} // namespace

Shell::Shell(const Services& services, Session& session) : services_(services), session_(session) {
    handOverTimer_.setSingleShot(true);
    QObject::connect(&handOverTimer_, &QTimer::timeout, [this] { openHandedOverWhenFree(); });
}

Shell::~Shell() {
    // A window that outlives the shell writes no stamp and joins the bus for no shell.
    delete stampWatch_.data();
    delete handOverWatch_.data();
    writePendingStamp();
    // Windows still open when the shell goes (a test that ends early) go with it.
    delete main_.data();
    delete result_.data();
    delete farewell_.data();
}

MainWindow* Shell::mainWindow() const {
    return main_;
}

ResultWindow* Shell::resultWindow() const {
    return result_;
}

FarewellWindow* Shell::farewellWindow() const {
    return farewell_;
}

bool Shell::start(const QString& savedReadingPath) {
    ignoreFileSizeLimitSignal(); // a write past `ulimit -f` fails, and is reported
    useProgramIcons();           // before the first message box ("Application is already running")
    if (!session_.claimRunningCopy()) {
        refuseSecondCopy(savedReadingPath);
        return false;
    }
    startLoopLevel_ = QThread::currentThread()->loopLevel();
    services_.randomDraw.seed();
    checkUpdateReminder();
    useVerdanaFaceByDefault();
    installInstantAccessKeys();
    showMainWindow();
    drawPromotion();
    if (!savedReadingPath.isEmpty() && main_) {
        main_->openSavedReading(savedReadingPath);
    }
    QWidget* shown = result_ ? static_cast<QWidget*>(result_) : main_;
    if (!pendingStamp_.empty() && shown) {
        // Writing and syncing the settings file would delay the window's first paint.
        stampWatch_ = runAfterFirstPaint(*shown, [this] { writePendingStamp(); });
    }
    // So would joining the session bus (some 2.5 M instructions, about 3 % of the start): it
    // follows the first paint, or a second at the latest (a window that never paints, such as
    // one started minimised). A start with a file meanwhile waits for the name to appear.
    if (shown) {
        handOverWatch_ = runAfterFirstPaint(*shown, [this] { acceptHandOvers(); });
    }
    QTimer::singleShot(1000, &handOverTimer_, [this] { acceptHandOvers(); });
    return true;
}

void Shell::refuseSecondCopy(const QString& savedReadingPath) {
    const QString running = QStringLiteral("Application is already running");
    if (savedReadingPath.isEmpty()) {
        // A plain start tells the running copy nothing.
        services_.messages.show(nullptr, running, MessageStyle::Information);
    } else if (!session_.handToRunningCopy(savedReadingPath)) {
        services_.messages.show(
            nullptr,
            running + QStringLiteral("\r\rThe saved reading \"%1\" could not be handed over to it, "
                                     "so it was not opened. Open it there with \"Open Previously "
                                     "Saved Reading\".")
                          .arg(QDir::toNativeSeparators(savedReadingPath)),
            MessageStyle::Information);
    }
    // A reading handed over is the running copy's now; this copy shows nothing.
    unloadAllAndEnd();
}

void Shell::acceptHandOvers() {
    if (!acceptingHandOvers_) {
        acceptingHandOvers_ = true;
        session_.acceptHandOvers([this](const HandOver& handOver) { openHandedOver(handOver); },
                                 [this] { comeToFront(); });
    }
}

void Shell::openHandedOver(const HandOver& handOver) {
    // A reading a person asked for later replaces one still waiting: each reading opened builds
    // its windows afresh, and a burst of hundreds would build hundreds.
    if (!handOver.path.isEmpty()) {
        handedOver_ = handOver.path;
    }
    refusedHandOver_ = refusedHandOver_ || handOver.refused;
    // Never inside the call that brought it: the caller waits for that call's answer.
    handOverTimer_.start(kHandOverBurstMs);
}

void Shell::openHandedOverWhenFree() {
    if (ending_) {
        handedOver_.clear();
        refusedHandOver_ = false;
        return;
    }
    // Behind a modal window (the about or report window, a message box, a file dialog) a
    // reading waits until that window has closed and its handler has returned.
    if (QApplication::activeModalWidget() ||
        QThread::currentThread()->loopLevel() > startLoopLevel_ + 1) {
        handOverTimer_.start(50);
        return;
    }
    const QString path = std::exchange(handedOver_, QString());
    if (std::exchange(refusedHandOver_, false)) {
        // Once for a burst, however many addresses it named.
        comeToFront();
        QWidget* owner = result_ ? static_cast<QWidget*>(result_) : main_;
        services_.messages.show(owner ? owner : farewell_.data(),
                                QStringLiteral("Please Check The File."), MessageStyle::Error);
    }
    if (!path.isEmpty() && !ending_) {
        openSavedReading(path);
    }
    if (!handedOver_.isEmpty() || refusedHandOver_) { // more came while the message was open
        handOverTimer_.start(0);
    }
}

void Shell::comeToFront() {
    QWidget* front = QApplication::activeModalWidget();
    if (!front) {
        front = result_ ? static_cast<QWidget*>(result_)
                : main_ ? static_cast<QWidget*>(main_)
                        : static_cast<QWidget*>(farewell_);
    }
    if (front && !ending_) {
        bringToFront(*front);
    }
}

void Shell::openSavedReading(const QString& path) {
    // The reading opens as the Open button does, on a main window: from the result window or
    // the farewell window one is shown first, as Back shows it.
    if (!main_) {
        showMainWindow();
        if (farewell_) {
            switching_ = true;
            farewell_->close();
            switching_ = false;
        }
        closeForSwitch(result_);
    }
    bringToFront(*main_);
    main_->openSavedReading(path);
    if (result_) {
        bringToFront(*result_);
    }
}

void Shell::drawPromotion() {
    const float r = services_.randomDraw.next();
    // Halfway values go to the even number, as the default rounding mode does.
    const int number = static_cast<int>(std::nearbyint(r * 6.0f + 1.0f));
    if (!main_) {
        return;
    }
    switch (number) {
    case 1:
    case 3:
    case 5:
        main_->bringCoBrandToFront();
        break;
    case 2:
    case 4:
    case 6:
        main_->bringFullBrandToFront();
        break;
    default:
        break;
    }
}

void Shell::checkUpdateReminder() {
    SettingsArea& settings = session_.settings();
    const auto today = session_.today();
    switch (decideReminder(readSetting(settings, kReminderSetting), today)) {
    case ReminderAction::StampToday:
        pendingStamp_ = formatStamp(today);
        break;
    case ReminderAction::Nothing:
        break;
    case ReminderAction::AskThenStamp: {
        acceptHandOvers(); // the question may stay open for long, so files wait behind it
        const MessageAnswer answer = services_.messages.show(
            nullptr,
            QStringLiteral("There maybe an update to this software available\r"
                           "Do you want to check for an update?"),
            MessageStyle::YesNoQuestion);
        writeSetting(settings, kReminderSetting, formatStamp(today));
        if (answer == MessageAnswer::Yes) {
            openPage(services_.browser, PageKey::DownloadWebPage);
        }
        break;
    }
    }
}

void Shell::writePendingStamp() {
    if (!pendingStamp_.empty()) {
        writeSetting(session_.settings(), kReminderSetting, pendingStamp_);
        pendingStamp_.clear();
    }
}

void Shell::unloadAllAndEnd() {
    if (ending_) {
        return;
    }
    ending_ = true;
    writePendingStamp();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            window->close();
        }
    }
    session_.endProgram();
}

void Shell::find(const QString& name, const QString& month, const QString& day,
                 const QString& year) {
    reading_.PersonName = name.toStdString();
    reading_.BirthDay = day.toStdString();
    reading_.BirthMonth = month.toStdString();
    reading_.BirthYear = year.toStdString();
    showReading(resolveSunSign(reading_.BirthMonth, reading_.BirthDay));
    showResultWindow();
    closeForSwitch(main_);
}

void Shell::goBack() {
    showMainWindow();
    closeForSwitch(result_);
}

void Shell::closeForSwitch(QWidget* window) {
    if (!window) {
        return;
    }
    switching_ = true;
    window->close();
    switching_ = false;
    forgetClosedWindowsPixmaps();
}

void Shell::workingWindowClosed(QWidget* window) {
    if (window == main_) {
        main_ = nullptr; // the next show makes it afresh, even before this one is deleted
    } else if (window == result_) {
        result_ = nullptr;
    }
    if (!switching_ && !ending_) {
        showFarewellWindow();
    }
}

void Shell::showReading(std::string_view signName) {
    const auto index = SignCatalogue::find(signName);
    if (!index) {
        return;
    }
    const SignRecord& row = SignCatalogue::rows()[*index];
    copyAttributes(row, reading_);
    makeResultWindow();
    result_->fill(row, *index);
}

void Shell::makeMainWindow() {
    if (main_) {
        return;
    }
    main_ = new MainWindow(services_);
    MainWindow* window = main_;
    QObject::connect(window, &MainWindow::findRequested, window,
                     [this](const QString& name, const QString& month, const QString& day,
                            const QString& year) { find(name, month, day, year); });
    QObject::connect(window, &MainWindow::aboutRequested, window, [this] { showAboutWindow(); });
    QObject::connect(window, &MainWindow::closed, window,
                     [this, window] { workingWindowClosed(window); });
}

void Shell::makeResultWindow() {
    if (result_) {
        return;
    }
    result_ = new ResultWindow(services_);
    ResultWindow* window = result_;
    QObject::connect(window, &ResultWindow::backRequested, window, [this] { goBack(); });
    QObject::connect(window, &ResultWindow::reportRequested, window,
                     [this] { showReportWindow(); });
    QObject::connect(window, &ResultWindow::aboutRequested, window, [this] { showAboutWindow(); });
    QObject::connect(window, &ResultWindow::closed, window,
                     [this, window] { workingWindowClosed(window); });
}

void Shell::showMainWindow() {
    makeMainWindow();
    showWorkingWindow(*main_);
}

void Shell::showResultWindow() {
    makeResultWindow();
    showWorkingWindow(*result_);
}

void Shell::showFarewellWindow() {
    if (!farewell_) {
        farewell_ = new FarewellWindow(services_);
        QObject::connect(farewell_, &FarewellWindow::closed, farewell_, [this] {
            farewell_ = nullptr;
            if (!switching_) { // a reading handed over closes it and the program goes on
                unloadAllAndEnd();
            }
        });
    }
    farewell_->showOnTop();
}

namespace {

// Shows a modal window that names no owner, then gives the keyboard back to the working window
// it was opened from: without an owner, nothing else would activate that window again.
void showModal(QDialog& window, QWidget* opener) {
    QPointer<QWidget> back = opener;
    window.exec();
    forgetClosedWindowsPixmaps();
    if (back) {
        back->activateWindow();
    }
}

} // namespace

void Shell::showAboutWindow() {
    AboutWindow about(services_);
    showModal(about, result_ ? static_cast<QWidget*>(result_) : main_);
}

void Shell::showReportWindow() {
    ReportWindow report(services_, reading_);
    showModal(report, result_);
}

} // namespace zelvorin
