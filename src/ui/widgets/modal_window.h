// What makes a window modal and keyboard-ready: the about and report windows' base, Enter on
// focused buttons elsewhere, and access keys that act at once.
#pragma once

#include <QDialog>
#include <initializer_list>

class QKeyEvent;
class QPushButton;

namespace zelvorin {

// A modal window that only its own buttons and its close box close: Escape does nothing here,
// unlike in a plain QDialog.
class ModalWindow : public QDialog {
    Q_OBJECT

public:
    explicit ModalWindow(QWidget* parent = nullptr) : QDialog(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Makes each of a window's command buttons press on Enter (and keypad Enter) while it has the
// focus, as outside a dialog Qt's buttons do not.
void pressOnEnter(std::initializer_list<QPushButton*> buttons);

// Makes every button's access key (Alt and its underlined letter) press the button at once, in
// the key press's own frame, in every window of the program. Qt 6.4's QAbstractButton answers
// the access key with animateClick(): it shows the pressed look and acts 100 ms later. An access
// key that more than one control claims still only moves the focus, as in Qt. Call once the
// application exists; later calls do nothing.
void installInstantAccessKeys();

} // namespace zelvorin
