#pragma once

#include "ui/services/services.h"

#include <memory>
#include <random>

namespace zelvorin {

// The program's own services, on Qt.
class QtServices final : public Services {
public:
    QtServices();
    ~QtServices() override;

    MessageAnswer showMessage(QWidget* owner, const QString& text, MessageStyle style) override;
    void openAddress(const QString& address) override;
    bool isAnotherCopyRunning() override;
    SettingsArea& settings() override;
    std::chrono::year_month_day today() override;
    void seedRandom() override;
    float random() override;
    QString chooseFile(FileDialogKind kind, const QString& title, const QString& filter,
                       const QString& defaultSuffix) override;
    bool hasDefaultPrinter() override;
    bool printToDefaultPrinter(const QTextDocument& document) override;
    void endProgram() override;

private:
    // Print support, from its module (printModulePath()): loaded on first use and kept; false,
    // with both entry points null, when it could not be loaded.
    bool loadPrintModule();

    int runningCopyLock_ = -1; // the file this copy holds locked while it runs, or -1
    std::unique_ptr<SettingsArea> settings_;
    std::mt19937 random_;
    bool printModuleTried_ = false;
    bool (*hasDefaultPrinter_)() = nullptr;
    bool (*printToDefaultPrinter_)(const QTextDocument* document) = nullptr;
};

// Where the services load print support from: the module in lib/zelvorin/ beside the folder
// that holds the program.
QString printModulePath();

// "Description|*.ext" as Qt's file dialogs write it: "Description (*.ext)".
QString qtFileFilter(const QString& filter);

} // namespace zelvorin
