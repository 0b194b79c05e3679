#include "ui/services/owner_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace zelvorin {

namespace {

// Whether a window of the program that has been hidden (a file dialog just closed) is still on
// the screen, as the window system has not yet unmapped it, or still holds the keyboard.
bool windowLeavingTheScreen() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() &&
            (window->isExposed() || window == QGuiApplication::focusWindow())) {
            return true;
        }
    }
    return false;
}

// Whether the window that `popup` drops down from is hidden: its parent's, or for a completer's
// list, which has no parent, the window of the box it completes (its focus proxy).
bool windowLeftPopupOpen(const QWidget* popup) {
    const QWidget* owner = popup->parentWidget() ? popup->parentWidget() : popup->focusProxy();
    return owner && !owner->window()->isVisible();
}

} // namespace

void waitUntilActive(QWidget* window) {
    // A popup that a window which has gone left open (the completer of a file dialog's name box,
    // open as Return took the name) still counts as open to Qt 6.4, which then makes no window
    // the active one: the box would open inactive, and a screen reader would say its button
    // alone. It closes with the window it belonged to.
    for (int popups = 0; popups < 10; ++popups) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || !windowLeftPopupOpen(popup)) {
            break;
        }
        popup->close();
    }
    const auto ready = [window = QPointer<QWidget>(window)] {
        return !window || !window->isVisible() ||
               (!windowLeavingTheScreen() &&
                QGuiApplication::focusWindow() == window->window()->windowHandle());
    };
    if (ready()) {
        return;
    }
    QEventLoop waiting;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, &waiting, &QEventLoop::quit);
    // Nothing tells of an unmapped window: it is asked after every 5 ms.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &waiting, [&waiting, &ready] {
        if (ready()) {
            waiting.quit();
        }
    });
    limit.start(kMessageOwnerWaitMs);
    poll.start(5);
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace zelvorin
