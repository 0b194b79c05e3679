// The report composer's output into a rich-text document.
#pragma once

#include "logic/report/report_composer.h"

#include <QTextCharFormat>
#include <QTextCursor>

namespace zelvorin {

// Writes the composer's runs into a rich-text document at a cursor: emphasis is bold, palette
// index 3 is teal and 0 black; CR LF ends a paragraph.
class RichTextSink final : public ReportSink {
public:
    explicit RichTextSink(QTextCursor cursor);
    void setEmphasis(bool on) override;
    void setColor(int paletteIndex) override;
    void insertText(std::string_view utf8) override;

private:
    QTextCursor cursor_;
    QTextCharFormat format_;
};

} // namespace zelvorin
