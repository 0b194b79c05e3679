#pragma once

#include "ui/services/running_copy.h"
#include "ui/services/services.h"

#include <QPointer>
#include <array>
#include <memory>
#include <random>

class QFileDialog;
class QTimer;

namespace zelvorin {

class DialogStateGuard;

// The program's own services, on Qt.
class QtServices final : public Services {
public:
    // `startedByDesktopBus`: the session bus started this copy to hand it a file or a start
    // (the program was run as the bus's service file says).
    explicit QtServices(bool startedByDesktopBus = false);
    ~QtServices() override;

    MessageAnswer showMessage(QWidget* owner, const QString& text, MessageStyle style) override;
    void openAddress(const QString& address) override;
    bool claimRunningCopy() override;
    bool handToRunningCopy(const QString& path) override;
    void acceptHandOvers(std::function<void(const QString& path)> open) override;
    SettingsArea& settings() override;
    std::chrono::year_month_day today() override;
    void seedRandom() override;
    float random() override;
    QString chooseFile(FileDialogKind kind, const QString& title, const QString& filter,
                       const QString& defaultSuffix) override;
    void prepareFileDialog(QWidget* window, FileDialogKind kind) override;
    bool hasDefaultPrinter(QString* whyNone) override;
    bool printToDefaultPrinter(const QTextDocument& document) override;
    void endProgram() override;

private:
    // Print support, from its module (printModulePath()): loaded on first use and kept; false,
    // with both entry points null, when it could not be loaded.
    bool loadPrintModule();
    // The print server's answer (a ZelvorinPrintServer value) within `timeoutMs`, asked on a
    // thread of its own while this one goes on painting.
    int askPrintServer(int timeoutMs);

    // A dialog of `kind` made ahead of time, after kPrepareDelayMs, if its window still wants
    // one and none is made or shown.
    void prepareFileDialogSoon(FileDialogKind kind);
    void prepareFileDialogNow(FileDialogKind kind);
    // Qt's dialog state guarded for one more dialog: the guard in force, or a new one.
    std::shared_ptr<DialogStateGuard> dialogState();
    // Destroys the last dialog used, if it is still there: it writes its state as it goes.
    void disposeUsedDialog();

    // A dialog made ahead of time, with the guard that has been over it since it was made.
    struct PreparedDialog {
        std::shared_ptr<DialogStateGuard> state;
        std::unique_ptr<QFileDialog> dialog;
        QPointer<QWidget> window; // the window that wants it
    };
    std::array<PreparedDialog, 2> prepared_; // by FileDialogKind
    PreparedDialog used_; // the last dialog shown, closed and kept for a moment (chooseFile)
    std::unique_ptr<QTimer> disposeTimer_;
    std::weak_ptr<DialogStateGuard> dialogState_;
    int choosingFile_ = 0;           // chooseFile calls running
    bool nativeFileDialogs_ = false; // the desktop supplies the dialogs: none is made ahead

    RunningCopy runningCopy_;
    bool startedByDesktopBus_ = false;
    bool busStartSeen_ = false; // the first call of a copy the bus started is why it started
    std::unique_ptr<SettingsArea> settings_;
    std::mt19937 random_;
    bool printModuleTried_ = false;
    int (*askPrintServer_)(int timeoutMs) = nullptr;
    bool (*hasDefaultPrinter_)() = nullptr;
    bool (*printToDefaultPrinter_)(const QTextDocument* document) = nullptr;
};

// How long a message box waits for the window it belongs to to be the active window again
// before it opens. A file dialog that has just closed takes some milliseconds more to leave the
// screen (on X11 the window manager unmaps it, then hands the focus back to the window below); a
// box that opened meanwhile was at times announced by a screen reader as its button alone, its
// text unread.
inline constexpr int kMessageOwnerWaitMs = 500;

// Where the services load print support from: the module in lib/zelvorin/ beside the folder
// that holds the program.
QString printModulePath();

// "Description|*.ext" as Qt's file dialogs write it: "Description (*.ext)".
QString qtFileFilter(const QString& filter);

} // namespace zelvorin
