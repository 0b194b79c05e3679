// What makes a window modal and keyboard-ready: the about and report windows' base, and Enter on
// focused buttons elsewhere (access keys that act at once are in ui/widgets/access_keys.h).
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

} // namespace zelvorin
