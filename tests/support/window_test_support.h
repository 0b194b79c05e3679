// A started program with recorded services, and the few moves the window tests share.
#pragma once

#include "fake_services.h"
#include "ui/shell/shell.h"
#include "ui/windows/main_window.h"
#include "ui/windows/result_window.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace zelvorin::testing {

// The control or menu item of `window` with the object name `name`. A missing one fails the
// current test and gives a stand-in that belongs to nothing, so the test ends with its failure
// instead of crashing the whole test program.
template <typename T = QWidget> T* child(QWidget* window, const char* name) {
    if (T* found = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr) {
        return found;
    }
    QTest::qFail(qPrintable(QStringLiteral("%1 has no %2 named %3")
                                .arg(window ? window->objectName() : QStringLiteral("no window"),
                                     QString::fromLatin1(T::staticMetaObject.className()),
                                     QString::fromLatin1(name))),
                 __FILE__, __LINE__);
    return new T; // kept for the rest of the failed test program
}

inline QAction* menuItem(QWidget* window, const char* name) {
    return child<QAction>(window, name);
}

// Presses Tab in `window` from its focused control until the focus comes back, and names each
// control the focus met on the way, the first one first. Stops after 40 presses.
inline QStringList tabWalk(QWidget* window) {
    QStringList walk;
    QWidget* first = window->focusWidget();
    QWidget* current = first;
    while (current && walk.size() < 40) {
        walk << current->objectName();
        QTest::keyClick(current, Qt::Key_Tab);
        current = window->focusWidget();
        if (current == first) {
            break;
        }
    }
    return walk;
}

// Closes whatever a test left open and deletes it, so the next test starts with no window.
inline void closeAllWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->close();
    }
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Types `text` into `widget` key by key, also characters no keyboard key names.
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

struct Program {
    explicit Program(std::function<void(FakeServices&)> prepare = {}) {
        if (prepare) {
            prepare(services);
        }
        started = shell.start();
    }

    MainWindow* main() const { return shell.mainWindow(); }
    ResultWindow* result() const { return shell.resultWindow(); }

    // Types the name and picks the date in the main window, then presses the find button.
    void find(const QString& name, const QString& month, const QString& day,
              const QString& year = QStringLiteral("1900")) {
        MainWindow* window = main();
        QLineEdit* nameBox = child<QLineEdit>(window, "txtName");
        nameBox->clear();
        typeText(nameBox, name);
        child<QComboBox>(window, "cboMonth")->setCurrentText(month);
        child<QComboBox>(window, "cboDate")->setCurrentText(day);
        child<QComboBox>(window, "cboYear")->setCurrentText(year);
        QTest::mouseClick(child<QPushButton>(window, "cmdProceed"), Qt::LeftButton);
        QApplication::processEvents();
    }

    FakeServices services;
    Shell shell{services, services};
    bool started = false;
};

// Runs `act` on the next modal window once it is open (a button pressed by its access key
// clicks a moment later); the window is closed afterwards if `act` left it open (a failed check
// returns early), so a test never hangs in a modal loop.
inline void onNextModal(std::function<void(QWidget*)> act) {
    auto* poll = new QTimer;
    auto* waited = new int(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, act] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal && ++*waited < 500) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        delete waited;
        QVERIFY2(modal, "no modal window opened");
        act(modal);
        if (modal && modal->isVisible()) {
            modal->close();
        }
    });
    poll->start(10);
}

} // namespace zelvorin::testing
