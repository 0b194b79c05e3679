// Conversion between the program's UTF-8 text and the Windows-1252 bytes that saved readings
// and settings hold. Only the file and settings boundaries use it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvorin {

// The Windows-1252 bytes of `utf8`, or nothing when `utf8` is not valid UTF-8 or holds a
// character that Windows-1252 cannot store.
std::optional<std::string> utf8ToWindows1252(std::string_view utf8);

// The UTF-8 text of Windows-1252 `bytes`. Total: the five byte values the code page leaves
// unassigned come back as the control characters of the same number, so they survive a round
// trip through Utf8ToWindows1252.
std::string windows1252ToUtf8(std::string_view bytes);

// True when every character of `utf8` can be stored as Windows-1252.
inline bool fitsWindows1252(std::string_view utf8) {
    return utf8ToWindows1252(utf8).has_value();
}

} // namespace zelvorin
