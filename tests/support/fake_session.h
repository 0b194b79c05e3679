// The shell's session for the tests: another copy running or not, the readings handed over, the
// settings in memory, a fixed date, and the number of endings.
#pragma once

#include "memory_settings_area.h"
#include "ui/session/session.h"

#include <QStringList>
#include <functional>

namespace zelvorin::testing {

class FakeSession : public Session {
public:
    bool claimRunningCopy() override { return !anotherCopyRunning; }
    bool handToRunningCopy(const QString& path) override {
        handedOver << path;
        return handOverTaken;
    }
    void acceptHandOvers(std::function<void(const HandOver& handOver)> open,
                         std::function<void()> activate) override {
        handOverReceiver = std::move(open);
        activateReceiver = std::move(activate);
    }
    SettingsArea& settings() override { return memorySettings; }
    std::chrono::year_month_day today() override { return todayDate; }
    void endProgram() override { ++endings; }

    bool anotherCopyRunning = false;
    bool handOverTaken = true; // whether the running copy takes a reading handed to it
    std::chrono::year_month_day todayDate{std::chrono::year{2026}, std::chrono::December,
                                          std::chrono::day{12}};

    QStringList handedOver; // readings this copy handed to a running copy
    // What the program gave to take what other starts hand over (call it to hand something),
    // and a launcher's start on the bus.
    std::function<void(const HandOver& handOver)> handOverReceiver;
    std::function<void()> activateReceiver;
    MemorySettingsArea memorySettings;
    int endings = 0;
};

} // namespace zelvorin::testing
