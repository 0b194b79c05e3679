#pragma once

#include "ui/services/running_copy.h"
#include "ui/services/services.h"

#include <memory>
#include <random>
#include <thread>

namespace zelvorin {

class DialogStateGuard;

// The program's own services, on Qt.
class QtServices final : public Services {
public:
    QtServices();
    ~QtServices() override;

    MessageAnswer showMessage(QWidget* owner, const QString& text, MessageStyle style) override;
    void openAddress(const QString& address) override;
    bool claimRunningCopy() override;
    bool handToRunningCopy(const QString& path) override;
    void acceptHandOvers(std::function<void(const HandOver& handOver)> open,
                         std::function<void()> activate) override;
    SettingsArea& settings() override;
    std::chrono::year_month_day today() override;
    void seedRandom() override;
    float random() override;
    QString chooseFile(FileDialogKind kind, const QString& title, const QString& filter,
                       const QString& defaultSuffix) override;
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

    // Qt's dialog state guarded for one more dialog: the guard in force, or a new one.
    std::shared_ptr<DialogStateGuard> dialogState();

    std::weak_ptr<DialogStateGuard> dialogState_;
    std::thread sweeper_; // sweeps what copies ended outright left, once this copy runs

    RunningCopy runningCopy_;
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
