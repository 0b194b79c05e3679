// The pure logic under Google Benchmark: resolution, composition, scrambler, file codec.
#include "logic/report/report_composer.h"
#include "logic/signs/sign_catalogue.h"
#include "logic/signs/sun_sign.h"
#include "logic/storage/saved_reading.h"
#include "logic/storage/scrambler.h"

#include <benchmark/benchmark.h>

using namespace zelvorin;

namespace {

class CountingSink : public ReportSink {
public:
    void SetEmphasis(bool) override {}
    void SetColor(int) override {}
    void InsertText(std::string_view text) override { size += text.size(); }
    std::size_t size = 0;
};

void ResolveAndLookUp(benchmark::State& state) {
    for (auto _ : state) {
        const auto sign = ResolveSunSign("November", "21");
        benchmark::DoNotOptimize(SignCatalogue::Find(sign));
    }
}
BENCHMARK(ResolveAndLookUp);

void Compose(benchmark::State& state) {
    Reading reading{"Ann", "21", "November", "1990"};
    CopyAttributes(SignCatalogue::Rows()[8], reading);
    for (auto _ : state) {
        CountingSink sink;
        ComposeReport(reading, sink);
        benchmark::DoNotOptimize(sink.size);
    }
}
BENCHMARK(Compose);

void ScrambleRoundTrip(benchmark::State& state) {
    const std::string name = "Jürgen Zoë Ann-Marie";
    for (auto _ : state) {
        benchmark::DoNotOptimize(UnscrambleText(ScrambleText(name)));
    }
}
BENCHMARK(ScrambleRoundTrip);

void FileCodecRoundTrip(benchmark::State& state) {
    const SavedReading reading{"Jürgen", "November", "21", "1990"};
    for (auto _ : state) {
        const auto bytes = EncodeSavedReading(reading);
        benchmark::DoNotOptimize(DecodeSavedReading(*bytes));
    }
}
BENCHMARK(FileCodecRoundTrip);

} // namespace

BENCHMARK_MAIN();
