// Message boxes for the tests: records each message, and answers from a queue the test fills.
#pragma once

#include "ui/services/messages.h"

#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

namespace zelvorin::testing {

struct ShownMessage {
    QString text;
    MessageStyle style;
    QString owner; // the object name of the window that owns the box, or empty for none
};

class FakeMessages : public Messages {
public:
    MessageAnswer show(QWidget* owner, const QString& text, MessageStyle style) override {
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

    QStringList messageTexts() const {
        QStringList texts;
        for (const ShownMessage& message : messages) {
            texts << message.text;
        }
        return texts;
    }

    std::deque<MessageAnswer> answers; // the next boxes' answers; else No to a question, else OK
    std::function<void(const QString&)> onMessage; // runs while the message is "open"
    std::vector<ShownMessage> messages;            // what was shown
};

} // namespace zelvorin::testing
