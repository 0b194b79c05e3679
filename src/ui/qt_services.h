#pragma once

#include "ui/services.h"

#include <memory>
#include <random>

namespace zelvorin {

// The program's own services, on Qt.
class QtServices final : public Services {
public:
    QtServices();
    ~QtServices() override;

    MessageAnswer ShowMessage(QWidget* owner, const QString& text, MessageStyle style) override;
    void OpenAddress(const QString& address) override;
    bool IsAnotherCopyRunning() override;
    SettingsArea& Settings() override;
    std::chrono::year_month_day Today() override;
    void SeedRandom() override;
    float Random() override;
    QString OpenFileName(const QString& title, const QString& filter,
                         const QString& defaultSuffix) override;
    QString SaveFileName(const QString& title, const QString& filter,
                         const QString& defaultSuffix) override;
    bool HasDefaultPrinter() override;
    bool PrintToDefaultPrinter(const QTextDocument& document) override;
    void EndProgram() override;

private:
    int runningCopyLock_ = -1; // the file this copy holds locked while it runs, or -1
    std::unique_ptr<SettingsArea> settings_;
    std::mt19937 random_;
};

// "Description|*.ext" as Qt's file dialogs write it: "Description (*.ext)".
QString QtFileFilter(const QString& filter);

} // namespace zelvorin
