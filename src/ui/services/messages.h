// Message boxes: what a window says to the user, and the answer. The program's own are Qt's
// (QtMessages, ui/services/qt_messages.h); the tests record them.
#pragma once

#include <QString>

class QWidget;

namespace zelvorin {

// Style values of the program's message boxes.
enum class MessageStyle {
    Error = 16,         // error icon, OK
    Information = 64,   // information icon, OK
    YesNoQuestion = 68, // information icon, Yes (the default) and No
};

enum class MessageAnswer { Ok, Yes, No };

// The program's title: the caption of every message box.
inline const QString kProgramTitle = QStringLiteral("Zelvorin");

class Messages {
public:
    virtual ~Messages() = default;

    // A modal message box titled "Zelvorin", owned by the window that raised it so that it opens
    // above that window (above an always-on-top window too). Only what comes before any window
    // (the running-copy message, the update reminder) passes no owner. A lone CR in `text` is a
    // line break. The box opens once the owner's window is active again (half a second after the
    // call at most), so never while a file dialog that has just closed is leaving the screen.
    virtual MessageAnswer show(QWidget* owner, const QString& text, MessageStyle style) = 0;
};

} // namespace zelvorin
