// Services for the window tests: records every message, address, print and ending, answers from
// queues the test fills, and keeps settings in memory. Nothing here opens a real dialog.
#pragma once

#include "memory_settings_area.h"
#include "ui/services/services.h"

#include <QStringList>
#include <QTextDocument>
#include <QWidget>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace zelvorin::testing {

struct ShownMessage {
    QString text;
    MessageStyle style;
    QString owner; // the object name of the window that owns the box, or empty for none
};

class FakeServices final : public Services {
public:
    MessageAnswer showMessage(QWidget* owner, const QString& text, MessageStyle style) override {
        messages.push_back({text, style, owner ? owner->window()->objectName() : QString()});
        if (onMessage) {
            onMessage(text);
        }
        if (answers.empty()) {
            return style == MessageStyle::YesNoQuestion ? MessageAnswer::No : MessageAnswer::Ok;
        }
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void openAddress(const QString& address) override { openedAddresses << address; }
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
    void seedRandom() override { ++seeds; }
    float random() override {
        if (draws.empty()) {
            return 0.5f;
        }
        const float r = draws.front();
        draws.pop_front();
        return r;
    }
    QString chooseFile(FileDialogKind kind, const QString& title, const QString& filter,
                       const QString& defaultSuffix) override {
        dialogs << title + " | " + filter + " | " + defaultSuffix;
        dialogKinds.push_back(kind);
        return takeFileName();
    }
    bool hasDefaultPrinter(QString* whyNone) override {
        if (duringPrinterLookup) {
            duringPrinterLookup();
        }
        if (!hasPrinter && whyNone) {
            *whyNone = noPrinterReason;
        }
        return hasPrinter;
    }
    bool printToDefaultPrinter(const QTextDocument& document) override {
        printed << document.toPlainText();
        return printSucceeds;
    }
    void endProgram() override { ++endings; }

    QStringList messageTexts() const {
        QStringList texts;
        for (const ShownMessage& message : messages) {
            texts << message.text;
        }
        return texts;
    }

    // What the fake answers.
    std::deque<MessageAnswer> answers;
    std::deque<float> draws;
    std::deque<QString> fileNames; // the next file dialogs' choices; empty is a cancel
    bool anotherCopyRunning = false;
    bool handOverTaken = true; // whether the running copy takes a reading handed to it
    bool hasPrinter = true;
    QString noPrinterReason; // why there is no printer, when there is none
    bool printSucceeds = true;
    std::function<void()> duringPrinterLookup; // runs while the default printer is looked up
    std::chrono::year_month_day todayDate{std::chrono::year{2026}, std::chrono::December,
                                          std::chrono::day{12}};
    std::function<void(const QString&)> onMessage; // runs while the message is "open"
    // Runs when a file dialog has returned a name, before the program reads or writes the file:
    // the moment another program may delete or replace it.
    std::function<void(const QString&)> onFileChosen;

    // What the program did.
    std::vector<ShownMessage> messages;
    QStringList openedAddresses;
    QStringList dialogs;
    std::vector<FileDialogKind> dialogKinds;
    QStringList printed;
    MemorySettingsArea memorySettings;
    QStringList handedOver; // readings this copy handed to a running copy
    // What the program gave to take what other starts hand over (call it to hand something),
    // and a launcher's start on the bus.
    std::function<void(const HandOver& handOver)> handOverReceiver;
    std::function<void()> activateReceiver;
    int seeds = 0;
    int endings = 0;

private:
    QString takeFileName() {
        if (fileNames.empty()) {
            return {};
        }
        QString name = fileNames.front();
        fileNames.pop_front();
        if (onFileChosen && !name.isEmpty()) {
            onFileChosen(name);
        }
        return name;
    }
};

} // namespace zelvorin::testing
