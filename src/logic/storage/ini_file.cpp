#include "logic/storage/ini_file.h"

#include <cstdint>

namespace zelvorin {

namespace {

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

bool isLineEnd(char ch) {
    return ch == '\n' || ch == '\r';
}

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    return -1;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// One line of the file: where its text begins (after leading blanks) and ends (before the line
// end), and where the next line begins. LF, CR and CR LF each end a line.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
};

Line lineAt(std::string_view file, std::size_t from) {
    Line line;
    line.begin = from;
    while (line.begin < file.size() && isBlank(file[line.begin])) {
        ++line.begin;
    }
    line.end = line.begin;
    while (line.end < file.size() && !isLineEnd(file[line.end])) {
        ++line.end;
    }
    line.next = line.end;
    if (line.next < file.size() && file[line.next] == '\r') {
        ++line.next;
    }
    if (line.next < file.size() && file[line.next] == '\n' &&
        (line.next == line.end || file[line.next - 1] == '\r')) {
        ++line.next;
    }
    return line;
}

// Where the entry of `key` in `section` that counts stands (the last one, as QSettings reads
// them), and where the last line naming the section stands; the key and the section as the
// file writes them.
struct Found {
    std::optional<Line> entry;
    std::optional<Line> header;
};

Found find(std::string_view file, std::string_view header, std::string_view key) {
    Found found;
    bool inSection = false;
    std::size_t at = file.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (at < file.size()) {
        const Line line = lineAt(file, at);
        const std::string_view text = file.substr(line.begin, line.end - line.begin);
        if (text.starts_with('[')) {
            inSection = trimmed(text.substr(0, text.find(']') + 1)) == header;
            if (inSection) {
                found.header = line;
            }
        } else if (inSection && text.find('=') != std::string_view::npos &&
                   trimmed(text.substr(0, text.find('='))) == key) {
            found.entry = line;
        }
        at = line.next;
    }
    return found;
}

// A value as QSettings writes a text: escapes for control characters, quotes and backslashes,
// quotes around it when it holds ';', ',' or '=' or has a blank at either end, "@@" for a
// leading '@', "@String(...)" around a text with a NUL character. Nothing for anything else
// (a list, a comment, a value of another type, an escape QSettings does not write): the program
// wrote none of those.
std::optional<std::string> unescapedValue(std::string_view raw) {
    raw = trimmed(raw);
    const bool quoted = raw.size() >= 2 && raw.front() == '"' && raw.back() == '"';
    if (quoted) {
        raw = raw.substr(1, raw.size() - 2);
    }
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char ch = raw[i];
        if (ch == '"' || (!quoted && (ch == ';' || ch == ','))) {
            return std::nullopt;
        }
        if (ch != '\\') {
            value += ch;
            continue;
        }
        if (++i >= raw.size()) {
            return std::nullopt;
        }
        static constexpr std::string_view kCodes = "abfnrtv\"\\";
        static constexpr std::string_view kCharacters = "\a\b\f\n\r\t\v\"\\";
        if (const std::size_t code = kCodes.find(raw[i]); code != std::string_view::npos) {
            value += kCharacters[code];
        } else if (raw[i] == '0' && (i + 1 >= raw.size() || raw[i + 1] < '0' || raw[i + 1] > '7')) {
            value += '\0';
        } else if (raw[i] == 'x' && i + 1 < raw.size() && hexDigit(raw[i + 1]) >= 0) {
            int number = 0;
            while (i + 1 < raw.size() && hexDigit(raw[i + 1]) >= 0 && number < 0x80) {
                number = number * 16 + hexDigit(raw[++i]);
            }
            if (number >= 0x80) {
                return std::nullopt;
            }
            value += static_cast<char>(number);
        } else {
            return std::nullopt;
        }
    }
    if (value.starts_with("@@")) {
        return value.substr(1);
    }
    if (value.starts_with("@String(") && value.ends_with(')')) {
        return value.substr(8, value.size() - 9);
    }
    if (value.starts_with('@')) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string iniEscapedKey(std::string_view key) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (std::size_t i = 0; i < key.size();) {
        // One UTF-8 character; a byte that begins none stands for itself.
        const auto lead = static_cast<unsigned char>(key[i]);
        const std::size_t length = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = i + length <= key.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(key[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            code = lead;
        }
        i += valid ? length : 1;
        if (code == '/') {
            escaped += '\\';
        } else if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ||
                   (code >= '0' && code <= '9') || code == '_' || code == '-' || code == '.') {
            escaped += static_cast<char>(code);
        } else if (code <= 0xFF) {
            escaped += '%';
            escaped += hex[code / 16];
            escaped += hex[code % 16];
        } else {
            code = code > 0xFFFF ? 0xFFFD : code; // a key keeps characters of four hex digits
            escaped += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) {
                escaped += hex[(code >> shift) & 0xF];
            }
        }
    }
    return escaped;
}

std::string iniEscapedValue(std::string_view value) {
    std::string text(value);
    if (text.find('\0') != std::string::npos) {
        text = "@String(" + text + ')';
    } else if (text.starts_with('@')) {
        text = '@' + text;
    }
    static constexpr std::string_view kCharacters = std::string_view("\0\a\b\f\n\r\t\v\"\\", 10);
    static constexpr std::string_view kCodes = "0abfnrtv\"\\";
    static constexpr char hex[] = "0123456789abcdef";
    std::string escaped;
    bool needsQuotes = false;
    bool escapeNextIfHexDigit = false; // so that the escape before it does not take it as a digit
    for (const char ch : text) {
        needsQuotes = needsQuotes || ch == ';' || ch == ',' || ch == '=';
        const auto byte = static_cast<unsigned char>(ch);
        if (escapeNextIfHexDigit && hexDigit(ch) >= 0) {
            escaped += "\\x";
            escaped += hex[byte / 16];
            escaped += hex[byte % 16];
            continue;
        }
        escapeNextIfHexDigit = false;
        if (const std::size_t code = kCharacters.find(ch); code != std::string_view::npos) {
            escaped += '\\';
            escaped += kCodes[code];
            escapeNextIfHexDigit = ch == '\0';
        } else if (byte <= 0x1F) {
            escaped += "\\x";
            if (byte >= 16) {
                escaped += hex[byte / 16];
            }
            escaped += hex[byte % 16];
            escapeNextIfHexDigit = true;
        } else {
            escaped += ch; // UTF-8 as it is
        }
    }
    if (needsQuotes || (!escaped.empty() && (escaped.front() == ' ' || escaped.back() == ' '))) {
        escaped = '"' + escaped + '"';
    }
    return escaped;
}

std::optional<std::string> iniValue(std::string_view file, std::string_view section,
                                    std::string_view key) {
    const Found found = find(file, '[' + iniEscapedKey(section) + ']', iniEscapedKey(key));
    if (!found.entry) {
        return std::nullopt;
    }
    const std::string_view line =
        file.substr(found.entry->begin, found.entry->end - found.entry->begin);
    return unescapedValue(line.substr(line.find('=') + 1));
}

std::string withIniValue(std::string_view file, std::string_view section, std::string_view key,
                         std::string_view value) {
    const std::string header = '[' + iniEscapedKey(section) + ']';
    const std::string entry = iniEscapedKey(key) + '=' + iniEscapedValue(value);
    const Found found = find(file, header, iniEscapedKey(key));
    std::string result;
    if (found.entry) {
        // The line that counts is replaced whole; every other byte stays.
        result = std::string(file.substr(0, found.entry->begin)) + entry +
                 std::string(file.substr(found.entry->end));
    } else if (found.header) {
        // The first line of the section's last occurrence, with the header's own line end.
        const Line& line = *found.header;
        const std::string lineEnd = line.next > line.end
                                        ? std::string(file.substr(line.end, line.next - line.end))
                                        : std::string("\n");
        result = std::string(file.substr(0, line.end)) + lineEnd + entry +
                 std::string(file.substr(line.end, line.next - line.end)) +
                 std::string(file.substr(line.next));
        if (line.next == line.end) {
            result += lineEnd;
        }
    } else {
        result = std::string(file);
        if (!result.empty() && !isLineEnd(result.back())) {
            result += '\n';
        }
        if (!result.empty()) {
            result += '\n';
        }
        result += header + '\n' + entry + '\n';
    }
    return result;
}

} // namespace zelvorin
