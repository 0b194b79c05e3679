// The program's message boxes: Qt's QMessageBox, which follows the desktop's theme.
#pragma once

#include "ui/services/messages.h"

namespace zelvorin {

class QtMessages final : public Messages {
public:
    MessageAnswer show(QWidget* owner, const QString& text, MessageStyle style) override;
};

} // namespace zelvorin
