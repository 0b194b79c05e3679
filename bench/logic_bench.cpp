// The pure logic under Google Benchmark: resolution, composition, scrambler, file codec.
#include "logic/report/report_composer.h"
#include "logic/signs/sign_catalogue.h"
#include "logic/signs/sun_sign.h"
#include "logic/storage/saved_reading.h"
#include "logic/storage/scrambler.h"

#include <benchmark/benchmark.h>

using namespace zelvorin;

namespace {

// Adds up the byte length of every inserted run and ignores emphasis and colour, so the bench
// times composition alone, with no rich-text box behind it.
class CountingSink : public ReportSink {
public:
    void setEmphasis(bool) override {}
    void setColor(int) override {}
    void insertText(std::string_view text) override { size += text.size(); }
    std::size_t size = 0;
};

// Times one fixed date's resolution together with the catalogue lookup of its result;
// DoNotOptimize keeps the work from being dropped.
void resolveAndLookUp(benchmark::State& state) {
    for (auto _ : state) {
        const auto sign = resolveSunSign("November", "21");
        benchmark::DoNotOptimize(SignCatalogue::find(sign));
    }
}
BENCHMARK(resolveAndLookUp);

// Reading's fields go in its declaration order (name, day, month, year), and row 8 is Sagittarius
// in the catalogue's zodiac order.
void composeReportText(benchmark::State& state) {
    Reading reading{"Ann", "21", "November", "1990"};
    copyAttributes(SignCatalogue::rows()[8], reading);
    for (auto _ : state) {
        // A fresh sink on each pass, so its size starts again from zero.
        CountingSink sink;
        composeReport(reading, sink);
        benchmark::DoNotOptimize(sink.size);
    }
}
BENCHMARK(composeReportText);

void scrambleRoundTrip(benchmark::State& state) {
    // The accented letters make the scrambler handle multi-byte UTF-8, not only ASCII.
    const std::string name = "Jürgen Zoë Ann-Marie";
    for (auto _ : state) {
        benchmark::DoNotOptimize(unscrambleText(scrambleText(name)));
    }
}
BENCHMARK(scrambleRoundTrip);

void fileCodecRoundTrip(benchmark::State& state) {
    const SavedReading reading{"Jürgen", "November", "21", "1990"};
    for (auto _ : state) {
        const auto bytes = encodeSavedReading(reading);
        benchmark::DoNotOptimize(decodeSavedReading(*bytes));
    }
}
BENCHMARK(fileCodecRoundTrip);

} // namespace

BENCHMARK_MAIN();
