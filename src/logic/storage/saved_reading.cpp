/*
 * Converts a reading to and from the file's bytes. Each of the four texts goes through
 * Windows-1252 conversion and scrambling. encodeSavedReading only returns bytes that
 * decodeSavedReading turns back into the same reading. isSavableName builds on that round trip,
 * and the decoding relies on splitSavedReadingLines and the date list checks.
 */
#include "logic/storage/saved_reading.h"

#include "logic/signs/date_lists.h"
#include "logic/storage/scrambler.h"
#include "logic/storage/windows1252.h"

namespace zelvorin {

std::optional<std::string> encodeSavedReading(const SavedReading& reading) {
    std::string bytes;
    for (const std::string* text :
         {&reading.PersonName, &reading.BirthMonth, &reading.BirthDay, &reading.BirthYear}) {
        // Fails on any character that has no Windows-1252 byte, before any scrambling.
        const auto encoded = utf8ToWindows1252(*text);
        if (!encoded) {
            return std::nullopt;
        }
        bytes += scrambleText(*encoded);
        bytes += "\r\n";
    }
    // What Open would make of the file: a name character that scrambles to CR splits its line.
    if (decodeSavedReading(bytes) != reading) {
        return std::nullopt;
    }
    return bytes;
}

bool isSavableName(std::string_view name) {
    const auto encoded = utf8ToWindows1252(name);
    if (!encoded) {
        return false;
    }
    for (const char byte : *encoded) {
        const auto code = static_cast<unsigned char>(byte);
        // C0 controls, DEL, and the five bytes Windows-1252 leaves unassigned (read back as C1
        // controls); the assigned bytes 0x80 to 0x9F are printable (the euro sign and others).
        if (code < 0x20 || code == 0x7F || code == 0x81 || code == 0x8D || code == 0x8F ||
            code == 0x90 || code == 0x9D) {
            return false;
        }
    }
    // Pairs the name with a fixed date, so the round trip rules on the name alone, which mainly
    // catches a name longer than kMaxNameLength.
    return name.empty() ||
           encodeSavedReading({std::string(name), std::string(kMonthNames.front()), "1", "1900"})
               .has_value();
}

// Five slots, so any text after the fourth line goes to the fifth and not into the year. For
// example, "A\rB\r\nC" gives "A", "B", "C", "", "".
std::array<std::string, 5> splitSavedReadingLines(std::string_view bytes) {
    std::array<std::string, 5> lines;
    std::size_t pos = 0;
    for (std::string& line : lines) {
        if (pos >= bytes.size()) {
            break;
        }
        const std::size_t end = bytes.find('\r', pos);
        if (end == std::string_view::npos) {
            line = bytes.substr(pos);
            pos = bytes.size();
            break;
        }
        line = bytes.substr(pos, end - pos);
        pos = end + 1;
        // A LF is only swallowed right after a CR. A lone LF stays inside the line's text.
        if (pos < bytes.size() && bytes[pos] == '\n') {
            ++pos;
        }
    }
    return lines;
}

std::optional<SavedReading> decodeSavedReading(std::string_view bytes) {
    // Checked before splitting, so an oversized file is never copied into lines. A name of the
    // longest length still fits well under this limit.
    if (bytes.size() > kMaxSavedReadingBytes) {
        return std::nullopt;
    }
    const auto lines = splitSavedReadingLines(bytes);
    // One Windows-1252 byte is one character.
    if (lines[0].size() > kMaxNameLength) {
        return std::nullopt;
    }
    SavedReading reading{
        .PersonName = windows1252ToUtf8(unscrambleText(lines[0])),
        .BirthMonth = windows1252ToUtf8(unscrambleText(lines[1])),
        .BirthDay = windows1252ToUtf8(unscrambleText(lines[2])),
        .BirthYear = windows1252ToUtf8(unscrambleText(lines[3])),
    };
    if (reading.PersonName.empty() || !isMonthItem(reading.BirthMonth) ||
        !isDayItem(reading.BirthDay) || !isYearItem(reading.BirthYear)) {
        return std::nullopt;
    }
    return reading;
}

} // namespace zelvorin
