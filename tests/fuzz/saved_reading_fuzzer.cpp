// Any bytes as a saved-reading file: reading never crashes, and whatever it accepts is written
// back to a file that reads the same. The Windows-1252 codec round-trips every byte string.
#include "logic/storage/saved_reading.h"
#include "logic/storage/windows1252.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const auto lines = zelvorin::splitSavedReadingLines(bytes);
    for (const auto& line : lines) {
        if (line.find('\r') != std::string::npos) {
            std::abort();
        }
    }

    if (const auto reading = zelvorin::decodeSavedReading(bytes)) {
        const auto written = zelvorin::encodeSavedReading(*reading);
        if (!written || zelvorin::decodeSavedReading(*written) != reading) {
            std::abort();
        }
    }

    const std::string utf8 = zelvorin::windows1252ToUtf8(bytes);
    if (zelvorin::utf8ToWindows1252(utf8) != std::string(bytes)) {
        std::abort();
    }
    (void)zelvorin::utf8ToWindows1252(bytes); // arbitrary bytes as UTF-8: refused or converted
    return 0;
}
