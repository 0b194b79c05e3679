/*
 * Shows one modal QMessageBox per call: the text's line breaks are made LF, the box waits for its
 * owner's top-level window to be active again, the style picks icon and buttons, and the button
 * pressed maps back to a MessageAnswer.
 */
#include "ui/services/qt_messages.h"

#include "ui/services/owner_window.h"

#include <QMessageBox>
#include <QPointer>

namespace zelvorin {

MessageAnswer QtMessages::show(QWidget* owner, const QString& text, MessageStyle style) {
    QString shown = text;
    // CR LF is replaced first so it becomes one break rather than two; any lone CR left then
    // becomes LF.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    // Shown once its window is active again: after a file dialog has left the screen.
    QPointer<QWidget> window = owner ? owner->window() : nullptr;
    waitUntilActive(window);
    QMessageBox box(window);
    box.setWindowTitle(kProgramTitle);
    box.setText(shown);
    box.setTextFormat(Qt::PlainText);
    switch (style) {
    case MessageStyle::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageStyle::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageStyle::YesNoQuestion:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    const int answer = box.exec();
    if (answer == QMessageBox::Yes) {
        return MessageAnswer::Yes;
    }
    // Any result other than Yes or No, such as the OK of the Error and Information styles, maps to
    // Ok.
    return answer == QMessageBox::No ? MessageAnswer::No : MessageAnswer::Ok;
}

} // namespace zelvorin
