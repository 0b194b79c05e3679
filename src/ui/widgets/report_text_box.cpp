#include "ui/widgets/report_text_box.h"

#include "ui/style/window_style.h"

#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

namespace zelvorin {

namespace {

// An http or https address runs to the next blank or line end; trailing punctuation belongs to
// the sentence, not the address.
const QRegularExpression& webAddressPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![\w.+-])https?://[^\s<>"]*[^\s<>".,;:!?'()\[\]])"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

ReportTextBox::ReportTextBox(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    // Links open on a press of the mouse; Tab leaves the box rather than walking its links.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                            Qt::LinksAccessibleByMouse);
    setTabChangesFocus(true);
}

void ReportTextBox::enableReportLinks(LinkOpener opener) {
    opener_ = std::move(opener);
}

void ReportTextBox::disableReportLinks() {
    opener_ = nullptr;
}

void ReportTextBox::detectWebAddresses() {
    if (!opener_) {
        return;
    }
    QTextDocument* doc = document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        auto matches = webAddressPattern().globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            QTextCursor cursor(doc);
            cursor.setPosition(block.position() + int(match.capturedStart()));
            cursor.setPosition(block.position() + int(match.capturedEnd()),
                               QTextCursor::KeepAnchor);
            QTextCharFormat link;
            link.setAnchor(true);
            link.setAnchorHref(match.captured());
            link.setForeground(QColor(0, 0, 255));
            link.setFontUnderline(true);
            cursor.mergeCharFormat(link);
        }
    }
}

QStringList ReportTextBox::linkAddresses() const {
    QStringList addresses;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor()) {
                addresses << format.anchorHref();
            }
        }
    }
    return addresses;
}

void ReportTextBox::mousePressEvent(QMouseEvent* event) {
    // The press opens the link, once; the release, hovering and a double-click's second click
    // open nothing.
    const QString address = event->button() == Qt::LeftButton && opener_
                                ? anchorAt(event->position().toPoint())
                                : QString();
    QTextBrowser::mousePressEvent(event);
    if (!address.isEmpty() && opener_) {
        opener_(address);
    }
}

} // namespace zelvorin
