// The report box, "RTB": a read-only rich-text view that the composer writes into, whose web
// addresses show as links and open on a press of the left mouse button.
#pragma once

#include "report/report_composer.h"

#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <functional>

namespace zelvorin {

class ReportTextBox : public QTextBrowser {
    Q_OBJECT

public:
    using LinkOpener = std::function<void(const QString& address)>;

    explicit ReportTextBox(QWidget* parent = nullptr);

    // While links are on, web addresses in the text are shown as links, and a left-button
    // press on one hands its address to `opener`, once. Only http and https addresses become
    // links: any other scheme a name might hold stays plain text.
    void EnableReportLinks(LinkOpener opener);
    void DisableReportLinks();
    bool LinksEnabled() const { return static_cast<bool>(opener_); }

    // Marks the web addresses of the present text as links (while links are on).
    void DetectWebAddresses();

    // The addresses currently shown as links, in the order of the text.
    QStringList LinkAddresses() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    LinkOpener opener_;
};

// Writes the composer's runs into a rich-text document at a cursor: emphasis is bold, palette
// index 3 is teal and 0 black; CR LF ends a paragraph.
class RichTextSink final : public ReportSink {
public:
    explicit RichTextSink(QTextCursor cursor);
    void SetEmphasis(bool on) override;
    void SetColor(int paletteIndex) override;
    void InsertText(std::string_view utf8) override;

private:
    QTextCursor cursor_;
    QTextCharFormat format_;
};

} // namespace zelvorin
