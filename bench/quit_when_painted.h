// Ends the event loop right after `window` has painted for the first time, so a start-up can be
// timed from process start until the user would see the window.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

class QuitWhenPainted : public QObject {
public:
    explicit QuitWhenPainted(QWidget* window) : window_(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint && !done_) {
            done_ = true;
            // exit(), not quit(): quit() would first close the windows, and closing the
            // program's main window brings up its farewell window.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    QWidget* window_;
    bool done_ = false;
};
