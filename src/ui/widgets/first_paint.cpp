#include "ui/widgets/first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace zelvorin {

namespace {

// Watches a window for its first paint; a child of the window, so it goes with it.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> action)
        : QObject(&window), action_(std::move(action)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                action_();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> action_;
};

} // namespace

QObject* runAfterFirstPaint(QWidget& window, std::function<void()> action) {
    return new FirstPaintWatch(window, std::move(action));
}

} // namespace zelvorin
