// Link labels: the lines of text on the windows that open a page of the product site.
#pragma once

#include <QWidget>

class QColor;
class QFont;
class QRect;

namespace zelvorin {

// A line, or a few wrapped lines, of plain text that acts as a link: hand pointer, clicked() on
// the release of the left button over it (once for a double-click too), on Enter or Space while
// it has the focus, and when a screen reader presses it. It is reached with Tab after the
// window's other controls, draws the style's focus frame while it has the focus, and screen
// readers see a link named by its text.
//
// It paints itself, as QCommandLinkButton does: the text as a QLabel draws plain text (the
// style's item text in the palette's WindowText, aligned and wrapped within the whole widget),
// then the focus frame. So it never builds the text document that a QLabel builds for a label
// that takes the focus.
class LinkLabel : public QWidget {
    Q_OBJECT

public:
    explicit LinkLabel(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    // Left and vertically centred, as a QLabel's, until set.
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool wrap);

    // The text's size on one line; a wrapped link's size is the text's at its present width.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return wordWrap_; }
    int heightForWidth(int width) const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int alignmentFlags() const;
    QSize textSize(int width) const;

    QString text_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap_ = false;
    bool pressed_ = false;
};

// A link label placed by twips, in `font` and `color`, on a transparent background.
LinkLabel* addLinkLabel(QWidget* parent, const char* objectName, const QString& text,
                        const QRect& box, const QFont& font, const QColor& color);

} // namespace zelvorin
