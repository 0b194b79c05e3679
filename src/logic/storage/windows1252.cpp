/*
 * Converts text between UTF-8 and Windows-1252 bytes using a table for bytes 0x80 to 0x9F; every
 * other byte has the code point of the same value. utf8ToWindows1252 reads each UTF-8 sequence
 * with nextCodePoint and maps it back with codePointToByte, and the first failure of either gives
 * nothing. windows1252ToUtf8 cannot fail: it maps each byte with byteToCodePoint and encodes it
 * with appendUtf8.
 */
#include "logic/storage/windows1252.h"

#include <array>
#include <cstdint>

namespace zelvorin {

namespace {

// Code points of the bytes 0x80 to 0x9F; the unassigned ones keep their own value.
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t byteToCodePoint(unsigned char byte) {
    // Only bytes 0x80 to 0x9F go through the table; ASCII and 0xA0 to 0xFF equal their code point.
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

std::optional<unsigned char> codePointToByte(char32_t codePoint) {
    // These code points are their own byte; 0x80 to 0x9F count only where the table holds them, so
    // they fall through to the search.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    // A linear search over the 32 entries; the matching index plus 0x80 is the byte.
    for (std::size_t index = 0; index < kHighControls.size(); ++index) {
        if (kHighControls[index] == codePoint) {
            return static_cast<unsigned char>(0x80 + index);
        }
    }
    return std::nullopt;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `pos`, advancing it; nothing for a malformed, overlong or
// surrogate sequence.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& pos) {
    // The caller must keep pos below text.size(); on any failure pos is left where it was.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (pos + length > text.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. The overlong C0 80 gives 0, which is below
    // the minimum 0x80, so it is refused.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += length;
    return cp;
}

} // namespace

std::optional<std::string> utf8ToWindows1252(std::string_view utf8) {
    std::string bytes;
    // Each code point becomes exactly one byte, so the result is never longer than the input.
    bytes.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto cp = nextCodePoint(utf8, pos);
        if (!cp) {
            return std::nullopt;
        }
        const auto byte = codePointToByte(*cp);
        if (!byte) {
            return std::nullopt;
        }
        bytes += static_cast<char>(*byte);
    }
    return bytes;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        appendUtf8(utf8, byteToCodePoint(static_cast<unsigned char>(byte)));
    }
    return utf8;
}

} // namespace zelvorin
