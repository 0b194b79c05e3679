// Turns the current Reading into the fifteen-section report: for each section an emphasised teal
// label, the value in black, three line breaks and a credit line naming the product site. The
// report never names the sign; the Reading does not hold it.
#pragma once

#include "logic/signs/reading.h"

#include <string_view>

namespace zelvorin {

// Where the report goes: the report window's rich-text box, or a recorder in the tests. Every
// inserted run carries the emphasis and colour set last.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void setEmphasis(bool on) = 0;
    virtual void setColor(int paletteIndex) = 0;
    virtual void insertText(std::string_view utf8) = 0;
};

// Palette indices of the 16-colour palette the report uses.
inline constexpr int kReportBlack = 0; // values and credit lines, RGB 0, 0, 0
inline constexpr int kReportTeal = 3;  // labels, RGB 0, 128, 128

// Values go in exactly as held: not trimmed, "&&" kept doubled, inner line breaks kept. The last
// credit line has no line break after it.
void composeReport(const Reading& reading, ReportSink& sink);

} // namespace zelvorin
