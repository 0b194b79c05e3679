// Link labels: the labels of the windows that open a page of the product site.
#pragma once

#include "ui/style/window_style.h"

#include <QLabel>

namespace zelvorin {

// A label that acts as a link: hand pointer, clicked() on the release of the left button over
// it (once for a double-click too), on Enter or Space while it has the focus, and when a screen
// reader invokes it. It is reached with Tab after the window's other controls, shows the focus,
// and screen readers see a link named by its text (an interface of its own tells them). Make one
// with addLinkLabel(), which sets the text before it lets the label take the focus.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool pressed_ = false;
};

LinkLabel* addLinkLabel(QWidget* parent, const char* objectName, const QString& text,
                        const QRect& box, const QFont& font, const QColor& color);

} // namespace zelvorin
