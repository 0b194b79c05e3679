/*
 * Implements the shared look: fonts built by face, size and style, UTF-8 and caption conversions,
 * top-level window setup, label factories and the clickable LinkLabel. AddLabel and AddLinkLabel
 * share one template, so both get the same plain-text, geometry, font and colour setup.
 * CondenseToFit is applied after a label is placed, because it measures against the label's width.
 */
#include "ui/window_style.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPalette>

namespace zelvorin {

QFont Verdana(double points, FontStyle style) {
    QFont font(QStringLiteral("Verdana"));
    // The style hint lets a sans-serif fallback be picked when the named face is absent.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    // BoldUnderline sets both flags and Regular sets neither.
    font.setBold(style == FontStyle::Bold || style == FontStyle::BoldUnderline);
    font.setUnderline(style == FontStyle::Underline || style == FontStyle::BoldUnderline);
    return font;
}

QFont SansSerif(double points) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

QString ToQString(std::string_view utf8) {
    // The length is passed explicitly, so the view need not end in a null, and embedded nulls are
    // kept.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString CaptionText(std::string_view utf8) {
    return CaptionText(ToQString(utf8));
}

QString CaptionText(const QString& text) {
    QString shown = text;
    // Both replacements scan left to right without overlap. For example, "&&&&" becomes "&&" and
    // "a\r\nb" becomes "a\nb", while a single "&" is left as it is.
    return shown.replace(QStringLiteral("&&"), QStringLiteral("&"))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QIcon ProgramIcon() {
    // Built once, on the first call; later calls return the same icon.
    static const QIcon icon(QStringLiteral(":/zelvorin.svg"));
    return icon;
}

void PrepareWindow(QWidget& window, const QColor& background) {
    window.setWindowTitle(kWindowCaption);
    window.setWindowIcon(ProgramIcon());
    window.setFont(Verdana(8.25));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, background);
    window.setPalette(palette);
    // Without auto-fill, the palette's Window colour would not be painted behind the window's
    // children.
    window.setAutoFillBackground(true);
}

namespace {

template <typename Label>
Label* MakeLabel(QWidget* parent, const char* objectName, const QString& text, const QRect& box,
                 const QFont& font, const QColor& color) {
    auto* label = new Label(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    // Plain text, so "&" and anything resembling markup are drawn literally.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setGeometry(box);
    label->setFont(font);
    QPalette palette = label->palette();
    // WindowText is the colour a label draws its text in.
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

QLabel* AddLabel(QWidget* parent, const char* objectName, const QString& text, const QRect& box,
                 const QFont& font, const QColor& color) {
    return MakeLabel<QLabel>(parent, objectName, text, box, font, color);
}

LinkLabel* AddLinkLabel(QWidget* parent, const char* objectName, const QString& text,
                        const QRect& box, const QFont& font, const QColor& color) {
    return MakeLabel<LinkLabel>(parent, objectName, text, box, font, color);
}

void CondenseToFit(QLabel* label) {
    QFont font = label->font();
    for (const int stretch : {QFont::SemiCondensed, QFont::Condensed}) {
        // Stops as soon as the text fits the label's width, so a label that already fits keeps its
        // font untouched.
        if (QFontMetrics(font).horizontalAdvance(label->text()) <= label->width()) {
            break;
        }
        // Condensed is the last step tried. Once it is applied the loop ends without measuring
        // again.
        font.setStretch(stretch);
        label->setFont(font);
    }
}

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    // Remembers whether the press used the left button; any other press clears the flag.
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Counts as a click only when a left press is followed by a left release inside the label. A
    // drag off the label before release gives no click.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // Cleared before the base handler and the signal run, so a later release without a new press
    // never counts.
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click) {
        // Emitted after the label's own release handling has finished.
        emit clicked();
    }
}

} // namespace zelvorin
