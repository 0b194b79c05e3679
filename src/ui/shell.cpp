#include "ui/shell.h"

#include "logic/signs/sign_catalogue.h"
#include "logic/site/update_reminder.h"
#include "logic/site/web_pages.h"
#include "ui/style/window_style.h"
#include "ui/windows/about_window.h"
#include "ui/windows/farewell_window.h"
#include "ui/windows/main_window.h"
#include "ui/windows/report_window.h"
#include "ui/windows/result_window.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <csignal>
#include <functional>

namespace zelvorin {

namespace {

// Watches a window for its first paint; a child of the window, so it goes with it.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> action)
        : QObject(&window), action_(std::move(action)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                action_();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> action_;
};

void runAfterFirstPaint(QWidget& window, std::function<void()> action) {
    new FirstPaintWatch(window, std::move(action));
}

// Working windows open centred on the screen.
void ShowCentred(QWidget& window) {
    window.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.show();
}

} // namespace

Shell::Shell(Services& services) : services_(services) {}

Shell::~Shell() {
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

bool Shell::StartProgram(const QString& savedReadingPath) {
    // Under a file-size limit (ulimit -f) a write past it would end the program with SIGXFSZ;
    // ignored, the write fails with EFBIG and is reported like any other failed write.
    std::signal(SIGXFSZ, SIG_IGN);
    if (services_.IsAnotherCopyRunning()) {
        services_.ShowMessage(nullptr, QStringLiteral("Application is already running"),
                              MessageStyle::Information);
        UnloadAllAndEnd();
        return false;
    }
    services_.SeedRandom();
    CheckUpdateReminder();
    useVerdanaFaceByDefault();
    ShowMainWindow();
    CoBrand_Randomize();
    if (!savedReadingPath.isEmpty() && main_) {
        main_->openSavedReading(savedReadingPath);
    }
    QWidget* shown = result_ ? static_cast<QWidget*>(result_) : main_;
    if (!pendingStamp_.empty() && shown) {
        // Writing and syncing the settings file would delay the window's first paint.
        runAfterFirstPaint(*shown, [this] { writePendingStamp(); });
    }
    return true;
}

void Shell::CoBrand_Randomize() {
    const float r = services_.Random();
    // Halfway values go to the even number, as the default rounding mode does.
    intCoBrandRandomNumber_ = static_cast<int>(std::nearbyint(r * 6.0f + 1.0f));
    if (!main_) {
        return;
    }
    switch (intCoBrandRandomNumber_) {
    case 1:
    case 3:
    case 5:
        main_->BringCoBrandToFront();
        break;
    case 2:
    case 4:
    case 6:
        main_->BringFullBrandToFront();
        break;
    default:
        break;
    }
}

void Shell::CheckUpdateReminder() {
    SettingsArea& settings = services_.Settings();
    const auto today = services_.Today();
    switch (DecideReminder(ReadSetting(settings, kReminderSetting), today)) {
    case ReminderAction::StampToday:
        pendingStamp_ = FormatStamp(today);
        break;
    case ReminderAction::Nothing:
        break;
    case ReminderAction::AskThenStamp: {
        const MessageAnswer answer = services_.ShowMessage(
            nullptr,
            QStringLiteral("There maybe an update to this software available\r"
                           "Do you want to check for an update?"),
            MessageStyle::YesNoQuestion);
        WriteSetting(settings, kReminderSetting, FormatStamp(today));
        if (answer == MessageAnswer::Yes) {
            OpenWebPage(PageKey::DownloadWebPage);
        }
        break;
    }
    }
}

void Shell::writePendingStamp() {
    if (!pendingStamp_.empty()) {
        WriteSetting(services_.Settings(), kReminderSetting, pendingStamp_);
        pendingStamp_.clear();
    }
}

void Shell::UnloadAllAndEnd() {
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
    services_.EndProgram();
}

void Shell::ShowReading(std::string_view signName) {
    const auto index = SignCatalogue::Find(signName);
    if (!index) {
        return;
    }
    const SignRecord& row = SignCatalogue::Rows()[*index];
    CopyAttributes(row, reading_);
    if (!result_) {
        result_ = new ResultWindow(*this);
    }
    result_->Fill(row, *index);
}

void Shell::ShowMainWindow() {
    if (!main_) {
        main_ = new MainWindow(*this);
    }
    ShowCentred(*main_);
    main_->activateWindow();
}

void Shell::ShowResultWindow() {
    if (!result_) {
        result_ = new ResultWindow(*this);
    }
    ShowCentred(*result_);
    result_->activateWindow();
}

void Shell::ShowFarewellWindow() {
    if (!farewell_) {
        farewell_ = new FarewellWindow(*this);
    }
    farewell_->ShowOnTop();
}

namespace {

// Shows a modal window that names no owner, then gives the keyboard back to the working window
// it was opened from: without an owner, nothing else would activate that window again.
template <typename Window> void ShowModal(Shell& shell, QWidget* opener) {
    QPointer<QWidget> back = opener;
    {
        Window window(shell);
        window.exec();
    }
    if (back) {
        back->activateWindow();
    }
}

} // namespace

void Shell::ShowAboutWindow() {
    ShowModal<AboutWindow>(*this, result_ ? static_cast<QWidget*>(result_) : main_);
}

void Shell::ShowReportWindow() {
    ShowModal<ReportWindow>(*this, result_);
}

void Shell::WindowClosed(const QWidget* window) {
    if (window == main_) {
        main_ = nullptr;
    } else if (window == result_) {
        result_ = nullptr;
    } else if (window == farewell_) {
        farewell_ = nullptr;
    }
}

void Shell::OpenWebPage(std::string_view pageKey) {
    OpenWebAddress(PageAddress(pageKey));
}

void Shell::OpenWebAddress(const std::string& address) {
    services_.OpenAddress(QString::fromStdString(address));
}

} // namespace zelvorin
