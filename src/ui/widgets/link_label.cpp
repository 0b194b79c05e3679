#include "ui/widgets/link_label.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace zelvorin {

namespace {

// A link label to a screen reader: a link named by its text, with the one action of pressing it.
class LinkLabelAccessible final : public QAccessibleWidget {
public:
    explicit LinkLabelAccessible(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return label()->text();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        state.focusable = true;
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            emit label()->clicked();
        }
    }

private:
    LinkLabel* label() const { return static_cast<LinkLabel*>(widget()); }
};

QAccessibleInterface* linkLabelAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(LinkLabel::staticMetaObject.className())) {
        return new LinkLabelAccessible(static_cast<LinkLabel*>(object));
    }
    return nullptr;
}

} // namespace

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
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(linkLabelAccessible);
        return true;
    }();
    (void)accessibleInstalled;
    setCursor(Qt::PointingHandCursor);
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
