// What the action bench reads from a running program: every input event the window system
// delivers and the end of every paint, on the monotonic clock, one line each on standard output
// ("input NANOSECONDS", "paint NANOSECONDS"); and, under valgrind's callgrind, the instructions
// from the input to each paint (counts zeroed at each input, dumped at each paint end).
//
// It also takes commands on standard input, one a line, answered on standard output:
//   where NAME      "at X Y": the screen position of the middle of the visible control NAME
//   key KEYS        (offscreen) presses and releases KEYS ("alt+f", "Return", "Escape") in the
//                   window with the keyboard focus, through QWindow, as a platform plugin does
//   type TEXT       (offscreen) types TEXT there key by key
//   click NAME      (offscreen) clicks the middle of the control NAME through its window
//   close           closes the active window (to set up the next measurement, never measured)
// The text cursor does not blink (QApplication::setCursorFlashTime(0)), so a box with the focus
// paints only when something changes and the bench can tell when an action has settled.
// On X11 the bench types and clicks with xdotool (XTest) instead, through the X server.
#pragma once

#include <QApplication>
#include <QKeySequence>
#include <QSocketNotifier>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <valgrind/callgrind.h>

inline long long probeNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class ProbeApplication : public QApplication {
public:
    ProbeApplication(int& argc, char** argv) : QApplication(argc, argv) {
        QApplication::setCursorFlashTime(0);
        auto* commands = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(commands, &QSocketNotifier::activated, this, [this, commands] {
            std::string line;
            char ch = 0;
            while (::read(STDIN_FILENO, &ch, 1) == 1 && ch != '\n') {
                line += ch;
            }
            if (line.empty() && ch != '\n') {
                commands->setEnabled(false); // the bench has closed its end
                return;
            }
            // From the event loop, not from inside the notifier: a command may open a modal
            // window, whose own loop must see the next command.
            const QString command = QString::fromStdString(line);
            QMetaObject::invokeMethod(
                this, [this, command] { run(command); }, Qt::QueuedConnection);
        });
    }

    bool notify(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        // A key that is an access key reaches the program first as a ShortcutOverride.
        const bool key = type == QEvent::KeyPress || type == QEvent::ShortcutOverride;
        const bool input = (key && !isModifier(static_cast<QKeyEvent*>(event)->key())) ||
                           type == QEvent::MouseButtonPress;
        if (input && !inputSeen_) {
            inputSeen_ = true;
            CALLGRIND_ZERO_STATS;
            say("input %lld", probeNanoseconds());
        }
        const bool paint =
            type == QEvent::Paint || type == QEvent::UpdateRequest || type == QEvent::Expose;
        const int paintsBefore = paints_;
        if (type == QEvent::Paint) {
            ++paints_;
        }
        const bool handled = QApplication::notify(receiver, event);
        if (paint && paints_ != paintsBefore) {
            CALLGRIND_DUMP_STATS;
            say("paint %lld", probeNanoseconds());
        }
        return handled;
    }

private:
    static bool isModifier(int key) {
        return key == Qt::Key_Alt || key == Qt::Key_Control || key == Qt::Key_Shift ||
               key == Qt::Key_Meta || key == Qt::Key_AltGr;
    }

    static void say(const char* format, long long value) {
        std::printf(format, value);
        std::printf("\n");
        std::fflush(stdout);
    }

    static QWidget* findVisible(const QString& name) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible()) {
                continue;
            }
            if (window->objectName() == name) {
                return window;
            }
            for (QWidget* control : window->findChildren<QWidget*>(name)) {
                if (control->isVisible()) {
                    return control;
                }
            }
        }
        return nullptr;
    }

    // The window that takes the keys: the focused one while it shows, or else the modal or
    // active window. Offscreen, no window system hands the keyboard on when the window that had
    // it hides (a file dialog closed): the window below is activated, as a window manager would.
    static QWindow* keyWindow() {
        if (QWindow* focused = QGuiApplication::focusWindow(); focused && focused->isVisible()) {
            return focused;
        }
        QWidget* window = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                            : QApplication::activeWindow();
        if (!window || !window->isVisible()) {
            return nullptr;
        }
        window->activateWindow();
        QCoreApplication::processEvents();
        return window->windowHandle();
    }

    void run(const QString& command) {
        const QString verb = command.section(QLatin1Char(' '), 0, 0);
        const QString rest = command.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("arm")) {
            inputSeen_ = false;
            std::printf("armed\n");
            std::fflush(stdout);
        } else if (verb == QLatin1String("close")) {
            if (QWidget* window = QApplication::activeModalWidget()
                                      ? QApplication::activeModalWidget()
                                      : QApplication::activeWindow()) {
                window->close();
            }
            // Where no window manager hands the keyboard back (offscreen), the window below
            // takes it, as a window manager would give it.
            QWidget* below = QApplication::activeModalWidget();
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!below && window->isVisible() && window->windowType() != Qt::Popup) {
                    below = window;
                }
            }
            if (below) {
                below->activateWindow();
            }
        } else if (verb == QLatin1String("where")) {
            QWidget* control = findVisible(rest);
            const QPoint at = control ? control->mapToGlobal(control->rect().center()) : QPoint();
            std::printf("at %d %d\n", at.x(), at.y());
            std::fflush(stdout);
        } else if (verb == QLatin1String("click")) {
            if (QWidget* control = findVisible(rest)) {
                QWindow* window = control->window()->windowHandle();
                const QPoint at = control->mapTo(control->window(), control->rect().center());
                QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
            }
        } else if (verb == QLatin1String("key")) {
            QString typed = rest; // xdotool's names: "alt+f", "Return"
            const QKeySequence keys(typed.replace(QLatin1String("alt+"), QLatin1String("Alt+")),
                                    QKeySequence::PortableText);
            if (QWindow* window = keyWindow(); window && !keys.isEmpty()) {
                const QKeyCombination key = keys[0];
                QTest::keyClick(window, key.key(), key.keyboardModifiers());
            }
        } else if (verb == QLatin1String("type")) {
            if (QWindow* window = keyWindow()) {
                for (const QChar ch : rest) {
                    QTest::keyClick(window, ch.toLatin1());
                }
            }
        }
    }

    bool inputSeen_ = true; // nothing counts until the bench arms the probe
    int paints_ = 0;
};
