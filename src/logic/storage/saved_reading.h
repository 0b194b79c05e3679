// The saved-reading file: four lines of scrambled Windows-1252 text (name, month, day, year),
// each ending in CR LF, nothing after the fourth. No header, no checksum.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelvorin {

// The four texts a saved reading keeps, UTF-8 as everywhere inside the program.
struct SavedReading {
    std::string PersonName;
    std::string BirthMonth;
    std::string BirthDay;
    std::string BirthYear;

    bool operator==(const SavedReading&) const = default;
};

// The longest name the program takes, in characters: the name box's limit. A saved reading with
// a longer name is no reading the program wrote, and is refused rather than cut.
inline constexpr std::size_t kMaxNameLength = 32767;

// A saved reading is a few dozen bytes; anything larger is not one, and is never read whole.
inline constexpr std::size_t kMaxSavedReadingBytes = 64 * 1024;

// The file's bytes, or nothing when the file would not read back as this very reading: a text
// holds a character Windows-1252 cannot store, the name is empty or holds a character that
// would split its line, is longer than kMaxNameLength, or the date is not one of the lists' items.
// The name box admits no such name (isSavableName), so this guards against callers, not users.
std::optional<std::string> encodeSavedReading(const SavedReading& reading);

// True when the name box may hold `name`: every character is one Windows-1252 can store and
// none is a control character, so a saved reading carries the name back unchanged, and it is no
// longer than kMaxNameLength. The empty name is admitted too (the find action refuses it with
// its own message).
bool isSavableName(std::string_view name);

// Reads the first five lines of `bytes` the way the file has always been read: a line ends at CR
// or at CR LF, a lone LF stays part of its line, lines past the end are empty.
std::array<std::string, 5> splitSavedReadingLines(std::string_view bytes);

// Unscrambles the first four lines. Nothing when the file is too large, when the name is empty
// or longer than kMaxNameLength, or when the month, day or year is not an item of its list: a
// damaged or foreign file.
std::optional<SavedReading> decodeSavedReading(std::string_view bytes);

} // namespace zelvorin
