#include "ui/widgets/access_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace zelvorin {

namespace {

// Sees the access-key event (QEvent::Shortcut) that Qt sends a button for its mnemonic before
// the button does, and presses the button there and then. Qt 6.4's QAbstractButton::event()
// would call animateClick(), which emits clicked() from a 100 ms timer.
// shell_test's accessKeysActAtOnce fails if Qt stops sending that event.
class InstantAccessKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut || !watched->isWidgetType()) {
            return false;
        }
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
            return false;
        }
        // As animateClick() does: a checkable button that takes the focus on a click takes it.
        if (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus)) {
            button->setFocus(Qt::ShortcutFocusReason);
        }
        button->click();
        return true;
    }
};

} // namespace

void installInstantAccessKeys() {
    static QPointer<QObject> installed;
    if (!installed && qApp) {
        installed = new InstantAccessKeys(qApp);
        qApp->installEventFilter(installed);
    }
}

} // namespace zelvorin
