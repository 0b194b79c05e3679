// A report sink that keeps what was written as runs of text with their attributes.
#pragma once

#include "logic/report/report_composer.h"

#include <string>
#include <vector>

// One insertText call, together with the emphasis and colour in effect when it was made.
struct ReportRun {
    std::string text;
    bool emphasis;
    int color;
};

// setEmphasis and setColor change only the state copied into later runs. Adjacent runs with equal
// attributes are never merged.
class ReportRecorder : public zelvorin::ReportSink {
public:
    void setEmphasis(bool on) override { emphasis_ = on; }
    void setColor(int paletteIndex) override { color_ = paletteIndex; }
    void insertText(std::string_view utf8) override {
        runs.push_back({std::string(utf8), emphasis_, color_});
    }

    std::string plainText() const {
        std::string text;
        for (const ReportRun& run : runs) {
            text += run.text;
        }
        return text;
    }

    std::vector<ReportRun> runs;

private:
    bool emphasis_ = false;
    // Runs start in black without emphasis until the composer sets otherwise.
    int color_ = zelvorin::kReportBlack;
};
