/*
 * Writes composed text through a cursor in the current bold and colour settings.
 */
#include "ui/widgets/rich_text_sink.h"

#include "ui/style/window_style.h"

namespace zelvorin {

namespace {

QColor paletteColor(int index) {
    // The 16-colour palette's first entries; the report uses black and teal.
    static const QColor palette[] = {{0, 0, 0},   {128, 0, 0},   {0, 128, 0},   {0, 128, 128},
                                     {0, 0, 128}, {128, 0, 128}, {128, 128, 0}, {192, 192, 192}};
    // Indexes outside the eight entries fall back to black. For example, 3 gives teal (0, 128,
    // 128) and 9 gives black.
    return index >= 0 && index < int(std::size(palette)) ? palette[index] : QColor(Qt::black);
}

} // namespace

RichTextSink::RichTextSink(QTextCursor cursor) : cursor_(std::move(cursor)) {
    // The starting format is the one at the cursor, and setEmphasis and setColor only change later
    // inserts.
    format_ = cursor_.charFormat();
}

void RichTextSink::setEmphasis(bool on) {
    format_.setFontWeight(on ? QFont::Bold : QFont::Normal);
}

void RichTextSink::setColor(int paletteIndex) {
    format_.setForeground(paletteColor(paletteIndex));
}

void RichTextSink::insertText(std::string_view utf8) {
    QString text = toQString(utf8);
    // Windows line ends become one newline, each starting one new block.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cursor_.insertText(text, format_);
}

} // namespace zelvorin
