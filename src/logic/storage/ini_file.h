// The settings file's text: an INI file as the settings of earlier versions of the program were
// written (sections in brackets, "key=value" lines, UTF-8). Only what the program needs: the
// value of one key, and the file with one key set, every other byte kept as it was.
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
// such entry. Of two entries with the same key the later counts; a list of values (commas
// outside quotes) and a typed value ("@Invalid()", "@Rect(...)") read as the empty text, a
// "@ByteArray(...)" as its bytes. Bytes that are not UTF-8 are kept as they are.
std::optional<std::string> iniValue(std::string_view file, std::string_view section,
                                    std::string_view key);

// `file` with `key` in `section` set to `value` (all UTF-8): the entry is replaced where it
// stands, or added at the end of the section, or the section is added at the end of the file.
// Everything else stays byte for byte, unless the file is so broken that the entry would not
// read back (a quote left open that runs to its end): then the file holds the entry alone.
std::string withIniValue(std::string_view file, std::string_view section, std::string_view key,
                         std::string_view value);

// The escaped forms, as they stand in the file.
std::string iniEscapedKey(std::string_view key);
std::string iniEscapedValue(std::string_view value);

} // namespace zelvorin
