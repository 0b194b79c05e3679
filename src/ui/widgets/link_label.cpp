#include "ui/widgets/link_label.h"

#include "ui/widgets/accessible_controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace zelvorin {

LinkLabel* addLinkLabel(QWidget* parent, const char* objectName, const QString& text,
                        const QRect& box, const QFont& font, const QColor& color) {
    auto* label = new LinkLabel(parent);
    setUpLabel(label, objectName, text, box, font, color);
    // QLabel sets its text into a whole text document (slow to build and to draw) if the label
    // can take the focus at that moment; so the focus is allowed only once the text is in.
    label->setFocusPolicy(Qt::TabFocus);
    return label;
}

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    installAccessibleControls();
}

// A label that can take the focus also gets that text document when it is polished and when it
// gets the focus. A link's text is plain and is drawn as any label's, so those two skip QLabel,
// which does nothing else for them.
bool LinkLabel::event(QEvent* event) {
    if (event->type() == QEvent::Polish) {
        return QFrame::event(event);
    }
    return QLabel::event(event);
}

void LinkLabel::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double-click opens nothing: one click, one page.
    pressed_ = false;
    event->accept();
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            emit clicked();
            return;
        default:
            break;
        }
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(backgroundRole());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click) {
        emit clicked();
    }
}

} // namespace zelvorin
