/*
 * Modal windows that ignore Escape, and a helper that makes focused buttons press on Enter.
 */
#include "ui/widgets/modal_window.h"

#include <QKeyEvent>
#include <QPushButton>

namespace zelvorin {

void ModalWindow::keyPressEvent(QKeyEvent* event) {
    // Escape is ignored rather than handed to QDialog, which would reject and close the window.
    if (event->matches(QKeySequence::Cancel)) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void pressOnEnter(std::initializer_list<QPushButton*> buttons) {
    for (QPushButton* button : buttons) {
        button->setAutoDefault(true);
    }
}

} // namespace zelvorin
