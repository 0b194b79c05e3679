// Any settings file, key and value: reading never crashes, a value set reads back, setting it
// twice is setting it once, and every other entry reads as before. The input is the key's length
// and the value's (a byte each), the key, the value, then the file.
#include "logic/storage/ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.size() < 2) {
        return 0;
    }
    const std::size_t keyLength = static_cast<unsigned char>(input[0]) % 16;
    const std::size_t valueLength = static_cast<unsigned char>(input[1]) % 32;
    input.remove_prefix(2);
    if (input.size() < keyLength + valueLength) {
        return 0;
    }
    const std::string_view key = input.substr(0, keyLength);
    const std::string_view value = input.substr(keyLength, valueLength);
    const std::string_view file = input.substr(keyLength + valueLength);
    constexpr std::string_view kSection = "Settings";
    const std::string_view other = key == "k" ? "j" : "k";

    const auto before = zelvorin::iniValue(file, kSection, other);
    const std::string set = zelvorin::withIniValue(file, kSection, key, value);
    if (zelvorin::iniValue(set, kSection, key) != value) {
        std::abort(); // what was set does not read back
    }
    if (zelvorin::iniValue(set, kSection, other) != before) {
        std::abort(); // another entry changed
    }
    if (zelvorin::withIniValue(set, kSection, key, "2026") !=
        zelvorin::withIniValue(file, kSection, key, "2026")) {
        std::abort(); // a second setting left more than the first
    }
    return 0;
}
