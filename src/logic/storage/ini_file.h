// The settings file's text: an INI file as QSettings writes it (sections in brackets,
// "key=value" lines, UTF-8), which is how earlier versions of the program kept their settings.
// Only what the program needs of it: the value of one key, and the file with that key set,
// every other line kept byte for byte. Only QSettings' own way of writing a text is read; a
// value written any other way reads as none, never as another text than QSettings reads.
//
// Keys and section names escape every character but letters, digits, '_', '-' and '.' as %XX
// (%UXXXX above 255); values escape control characters, quotes and backslashes with backslash
// escapes and are put in quotes when they hold ';', ',' or '=' or begin or end with a blank; a
// value that begins with '@' gets a second one, and one that holds a NUL character is written
// "@String(...)".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvorin {

// The UTF-8 value of `key` in `section` (both UTF-8, unescaped), or nothing when the file has no
// such entry or its value is not written as QSettings writes a text (a list, a comment after
// it, another type). Of two entries with the same key the later counts, as in QSettings; key
// and section match only as QSettings writes them. Bytes that are not UTF-8 are kept.
std::optional<std::string> iniValue(std::string_view file, std::string_view section,
                                    std::string_view key);

// `file` with `key` in `section` set to `value` (all UTF-8): the line of the entry that counts
// is replaced whole, or the entry is added first in the section's last occurrence, or the
// section is added at the end of the file. Every other line stays byte for byte.
std::string withIniValue(std::string_view file, std::string_view section, std::string_view key,
                         std::string_view value);

// The escaped forms, as they stand in the file.
std::string iniEscapedKey(std::string_view key);
std::string iniEscapedValue(std::string_view value);

} // namespace zelvorin
