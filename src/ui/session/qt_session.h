// The program's session: the running copy's lock and hand-over (ui/session/running_copy.h), the
// settings file (ui/session/settings_file.h), the system's date and Qt's event loop.
#pragma once

#include "ui/session/running_copy.h"
#include "ui/session/session.h"

#include <memory>

namespace zelvorin {

class QtSession final : public Session {
public:
    QtSession();
    ~QtSession() override;

    bool claimRunningCopy() override;
    bool handToRunningCopy(const QString& path) override;
    void acceptHandOvers(std::function<void(const HandOver& handOver)> open,
                         std::function<void()> activate) override;
    SettingsArea& settings() override;
    std::chrono::year_month_day today() override;
    void endProgram() override;

private:
    RunningCopy runningCopy_;
    std::unique_ptr<SettingsArea> settings_;
};

} // namespace zelvorin
