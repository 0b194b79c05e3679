/*
 * Link labels' behaviour and their face to screen readers. The first label built installs a
 * factory that gives every LinkLabel an accessible link interface. Text is measured and painted
 * along a QLabel's plain-text path. Mouse, key and screen-reader presses all end in clicked().
 * setText, setAlignment and setWordWrap each ask for new geometry and a repaint. The press flag is
 * set by a press, cleared by a double-click, and checked and cleared on release.
 */
#include "ui/widgets/link_label.h"

#include "ui/style/window_style.h"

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
        // With no accessible name set, the name is the visible text, which is why setText reports
        // NameChanged only in that case.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return label()->text();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        // The base state is kept, with linked and focusable added; focusable matches the Tab focus
        // policy set in the constructor.
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        state.focusable = true;
        return state;
    }

    // Pressing is the only action offered, and doAction ignores every other name.
    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            emit label()->clicked();
        }
    }

private:
    // The cast holds because the factory builds this interface only for objects whose class name
    // is exactly LinkLabel's.
    LinkLabel* label() const { return static_cast<LinkLabel*>(widget()); }
};

QAccessibleInterface* linkLabelAccessible(const QString& className, QObject* object) {
    // The names must match exactly, so a subclass with its own Q_OBJECT gets nullptr here, and the
    // other factories or Qt's defaults handle it.
    if (className == QLatin1String(LinkLabel::staticMetaObject.className())) {
        return new LinkLabelAccessible(static_cast<LinkLabel*>(object));
    }
    return nullptr;
}

} // namespace

LinkLabel* addLinkLabel(QWidget* parent, const char* objectName, const QString& text,
                        const QRect& box, const QFont& font, const QColor& color) {
    auto* label = new LinkLabel(parent);
    label->setText(text);
    placeText(label, objectName, box, font, color);
    return label;
}

LinkLabel::LinkLabel(QWidget* parent) : QWidget(parent) {
    // A function-local static is initialised once, so the factory is installed once however many
    // labels are built.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(linkLabelAccessible);
        return true;
    }();
    (void)accessibleInstalled;
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::setText(const QString& text) {
    // Setting the same text returns early: no relayout, no repaint and no NameChanged event.
    if (text == text_) {
        return;
    }
    text_ = text;
    updateGeometry();
    update();
    if (accessibleName().isEmpty()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void LinkLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    updateGeometry();
    update();
}

void LinkLabel::setWordWrap(bool wrap) {
    wordWrap_ = wrap;
    updateGeometry();
    update();
}

// A QLabel's flags for plain text: its alignment as seen in the text's direction, and wrapping.
int LinkLabel::alignmentFlags() const {
    // The direction comes from the text's own characters. So AlignLeft on right-to-left text
    // becomes a visual right alignment, as in a QLabel.
    const Qt::LayoutDirection direction = text_.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    return int(QStyle::visualAlignment(direction, alignment_)) |
           (wordWrap_ ? int(Qt::TextWordWrap) : 0);
}

QSize LinkLabel::textSize(int width) const {
    // Measured as a QLabel measures: without centring, whose halving would round the size.
    const int flags = alignmentFlags() & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    // The 2000 height bounds the measuring box. For an unwrapped label, sizeHint also passes 2000
    // as the width, so its text stays on one line.
    return fontMetrics().boundingRect(0, 0, width, 2000, flags, text_).size();
}

QSize LinkLabel::sizeHint() const {
    return textSize(wordWrap_ ? width() : 2000).expandedTo(minimumSize());
}

int LinkLabel::heightForWidth(int width) const {
    return textSize(width).expandedTo(minimumSize()).height();
}

void LinkLabel::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    const int direction =
        text_.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    // The forced direction lays the text out in its own direction, not the widget's, matching the
    // alignment worked out above.
    painter.drawItemText(rect(), alignmentFlags() | direction, palette(), isEnabled(), text_,
                         foregroundRole());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(backgroundRole());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    // A press with any other button clears the flag, so no click follows.
    pressed_ = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void LinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double-click opens nothing: one click, one page.
    pressed_ = false;
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Dragging off the label before releasing cancels the click. The flag is cleared before
    // clicked() is emitted.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
    if (click) {
        emit clicked();
    }
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    // Key_Enter arrives with KeypadModifier, so that case is let through. Any other modifier, such
    // as Ctrl+Enter, goes to QWidget.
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
    QWidget::keyPressEvent(event);
}

} // namespace zelvorin
