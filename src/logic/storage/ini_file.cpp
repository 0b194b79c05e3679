#include "logic/storage/ini_file.h"

#include <cstdint>
#include <vector>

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

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code >= 0xD800 && code <= 0xDFFF) {
        code = 0xFFFD; // half a pair: no character of its own
    }
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The code points of UTF-8 `text`; a byte that begins no valid sequence stands for itself.
std::vector<std::uint32_t> codePoints(std::string_view text) {
    std::vector<std::uint32_t> codes;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80    ? 1
                           : lead >= 0xF0 ? 4
                           : lead >= 0xE0 ? 3
                           : lead >= 0xC2 ? 2
                                          : 0;
        std::uint32_t code = length == 1   ? lead
                             : length == 2 ? lead & 0x1F
                             : length == 3 ? lead & 0x0F
                                           : lead & 0x07;
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid || code > 0x10FFFF) {
            codes.push_back(lead);
            ++i;
        } else {
            codes.push_back(code);
            i += static_cast<std::size_t>(length);
        }
    }
    return codes;
}

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char& ch : lower) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return lower;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (isBlank(text.front()) || isLineEnd(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (isBlank(text.back()) || isLineEnd(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// A key or section name as it stands in the file, unescaped: "\" is "/", %XX and %UXXXX are
// characters, any other byte is the character of that number.
std::string unescapedKey(std::string_view escaped) {
    std::string key;
    for (std::size_t i = 0; i < escaped.size();) {
        const char ch = escaped[i];
        if (ch == '\\') {
            key += '/';
            ++i;
            continue;
        }
        if (ch == '%' && i + 1 < escaped.size()) {
            const std::size_t first = escaped[i + 1] == 'U' ? i + 2 : i + 1;
            const std::size_t digits = escaped[i + 1] == 'U' ? 4 : 2;
            std::uint32_t code = 0;
            bool valid = first + digits <= escaped.size();
            for (std::size_t k = 0; valid && k < digits; ++k) {
                const int digit = hexDigit(escaped[first + k]);
                valid = digit >= 0;
                code = code * 16 + static_cast<std::uint32_t>(digit);
            }
            if (valid) {
                appendUtf8(key, code);
                i = first + digits;
                continue;
            }
        }
        appendUtf8(key, static_cast<unsigned char>(ch));
        ++i;
    }
    return key;
}

// A value as it stands in the file (from after its '='), unescaped; `isList` when commas
// outside quotes made it a list of values.
std::string unescapedValue(std::string_view raw, bool& isList) {
    isList = false;
    std::string value;
    std::size_t chopLimit = 0; // trailing blanks before this point were escaped or quoted
    bool inQuotes = false;
    bool quoted = false;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < raw.size() && isBlank(raw[i])) {
            ++i;
        }
    };
    auto chopTrailingBlanks = [&] {
        while (value.size() > chopLimit && isBlank(value.back())) {
            value.pop_back();
        }
    };
    skipBlanks();
    while (i < raw.size()) {
        const char ch = raw[i];
        if (ch == '\\') {
            ++i;
            if (i >= raw.size()) {
                break;
            }
            const char code = raw[i++];
            switch (code) {
            case 'a':
                value += '\a';
                break;
            case 'b':
                value += '\b';
                break;
            case 'f':
                value += '\f';
                break;
            case 'n':
                value += '\n';
                break;
            case 'r':
                value += '\r';
                break;
            case 't':
                value += '\t';
                break;
            case 'v':
                value += '\v';
                break;
            case '"':
            case '?':
            case '\'':
            case '\\':
                value += code;
                break;
            case 'x': {
                std::uint32_t number = 0;
                while (i < raw.size() && hexDigit(raw[i]) >= 0) {
                    number =
                        ((number << 4) + static_cast<std::uint32_t>(hexDigit(raw[i]))) & 0xFFFF;
                    ++i;
                }
                appendUtf8(value, number);
                break;
            }
            case '\n':
            case '\r':
                // A line continued on the next one; either order of CR and LF is one line end.
                if (i < raw.size() && isLineEnd(raw[i]) && raw[i] != code) {
                    ++i;
                }
                break;
            default:
                if (code >= '0' && code <= '7') {
                    std::uint32_t number = static_cast<std::uint32_t>(code - '0');
                    while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7') {
                        number =
                            ((number << 3) + static_cast<std::uint32_t>(raw[i] - '0')) & 0xFFFF;
                        ++i;
                    }
                    appendUtf8(value, number);
                }
                break; // any other escaped character is dropped
            }
            chopLimit = value.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                chopLimit = value.size();
            }
        } else if (ch == ',' && !inQuotes) {
            isList = true;
            ++i;
            value.clear(); // the program keeps no lists: what they hold is not read
            quoted = false;
            chopLimit = 0;
            skipBlanks();
        } else {
            value += ch;
            ++i;
        }
    }
    if (!quoted) {
        chopTrailingBlanks();
    }
    return value;
}

// A value's text as the settings hold it: "@@" stands for a leading "@", "@String(...)" and
// "@ByteArray(...)" for their text, any other "@Type(...)" for a value that is no text.
std::string valueText(const std::string& value) {
    if (!value.starts_with('@')) {
        return value;
    }
    if (value.ends_with(')')) {
        for (const std::string_view type : {"@String(", "@ByteArray("}) {
            if (value.starts_with(type)) {
                return value.substr(type.size(), value.size() - type.size() - 1);
            }
        }
        for (const std::string_view type :
             {"@Invalid(", "@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("}) {
            if (value.starts_with(type)) {
                return {};
            }
        }
    }
    return value.starts_with("@@") ? value.substr(1) : value;
}

// One line of the file: a section, an entry, or neither (a comment, a blank or broken line).
struct Line {
    std::size_t begin = 0; // where the line starts, after its leading blanks
    std::size_t end = 0;   // where its text ends (before the line end)
    std::size_t next = 0;  // where the next line starts
    bool isSection = false;
    std::string name;       // the section's name, or the entry's key (unescaped)
    std::string_view value; // an entry's value as it stands
    bool isEntry = false;
};

// The lines of `file` as the settings read them: a backslash continues a line on the next, a
// quoted text may span lines, ';' at the start of a line makes it a comment and after the start
// (outside quotes) ends the entry.
std::vector<Line> lines(std::string_view file) {
    std::vector<Line> found;
    std::size_t i = file.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (i < file.size()) {
        while (i < file.size() && (isBlank(file[i]) || isLineEnd(file[i]))) {
            ++i;
        }
        if (i >= file.size()) {
            break;
        }
        Line line;
        line.begin = i;
        if (file[i] == ';') {
            while (i < file.size() && !isLineEnd(file[i])) {
                ++i;
            }
            line.end = line.next = i;
            found.push_back(line);
            continue;
        }
        std::size_t equals = std::string_view::npos;
        bool inQuotes = false;
        while (i < file.size()) {
            const char ch = file[i];
            if (isLineEnd(ch) && !inQuotes) {
                break;
            }
            if (ch == ';' && !inQuotes) {
                break;
            }
            ++i;
            if (ch == '=' && equals == std::string_view::npos) {
                equals = i - 1;
            } else if (ch == '"') {
                inQuotes = !inQuotes;
            } else if (ch == '\\' && i < file.size()) {
                const char escaped = file[i++];
                if (i < file.size() && isLineEnd(escaped) && isLineEnd(file[i]) &&
                    file[i] != escaped) {
                    ++i;
                }
            }
        }
        line.end = i;
        // A ';' after the start of the line ends it: the rest up to the line end is a comment.
        while (i < file.size() && !isLineEnd(file[i])) {
            ++i;
        }
        line.next = i;
        const std::string_view text = file.substr(line.begin, line.end - line.begin);
        if (text.front() == '[') {
            const std::size_t close = text.find(']');
            const std::string_view name = trimmed(
                text.substr(1, close == std::string_view::npos ? text.size() - 1 : close - 1));
            line.isSection = true;
            // "General" holds the entries of no section; a section of that name is "%General".
            const std::string lower = asciiLower(name);
            line.name = lower == "general"    ? std::string()
                        : lower == "%general" ? std::string(name.substr(1))
                                              : unescapedKey(name);
        } else if (equals != std::string_view::npos) {
            line.isEntry = true;
            line.name = unescapedKey(trimmed(file.substr(line.begin, equals - line.begin)));
            line.value = file.substr(equals + 1, line.end - equals - 1);
        }
        found.push_back(line);
    }
    return found;
}

} // namespace

std::string iniEscapedKey(std::string_view key) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (std::uint32_t code : codePoints(key)) {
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
            if (code > 0xFFFF) {
                code = 0xFFFD; // a key keeps characters of four hex digits only
            }
            escaped += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) {
                escaped += hex[(code >> shift) & 0xF];
            }
        }
    }
    return escaped;
}

std::string iniEscapedValue(std::string_view value) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text(value);
    if (text.find('\0') != std::string::npos) {
        text = "@String(" + text + ')';
    } else if (text.starts_with('@')) {
        text = '@' + text;
    }
    std::string escaped;
    bool needsQuotes = false;
    bool escapeNextIfHexDigit = false;
    auto appendHex = [&](std::uint32_t code) {
        escaped += "\\x";
        std::string digits;
        do {
            digits.insert(digits.begin(), hex[code % 16]);
            code /= 16;
        } while (code > 0);
        escaped += digits;
    };
    for (const std::uint32_t code : codePoints(text)) {
        if (code == ';' || code == ',' || code == '=') {
            needsQuotes = true;
        }
        if (escapeNextIfHexDigit && code < 0x80 && hexDigit(static_cast<char>(code)) >= 0) {
            appendHex(code); // so the escape before it does not take it as one of its digits
            continue;
        }
        escapeNextIfHexDigit = false;
        switch (code) {
        case '\0':
            escaped += "\\0";
            escapeNextIfHexDigit = true;
            break;
        case '\a':
            escaped += "\\a";
            break;
        case '\b':
            escaped += "\\b";
            break;
        case '\f':
            escaped += "\\f";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\v':
            escaped += "\\v";
            break;
        case '"':
        case '\\':
            escaped += '\\';
            escaped += static_cast<char>(code);
            break;
        default:
            if (code <= 0x1F) {
                appendHex(code);
                escapeNextIfHexDigit = true;
            } else {
                appendUtf8(escaped, code);
            }
        }
    }
    if (needsQuotes || (!escaped.empty() && (escaped.front() == ' ' || escaped.back() == ' '))) {
        escaped = '"' + escaped + '"';
    }
    return escaped;
}

std::optional<std::string> iniValue(std::string_view file, std::string_view section,
                                    std::string_view key) {
    std::string current;
    std::optional<std::string> found;
    for (const Line& line : lines(file)) {
        if (line.isSection) {
            current = line.name;
        } else if (line.isEntry && current == section && line.name == key) {
            bool isList = false;
            const std::string value = unescapedValue(line.value, isList);
            found = isList ? std::string() : valueText(value);
        }
    }
    return found;
}

namespace {

std::string withValueInPlace(std::string_view file, std::string_view section, std::string_view key,
                             std::string_view value) {
    const std::string entry = iniEscapedKey(key) + '=' + iniEscapedValue(value);
    std::string current;
    std::vector<const Line*> entries; // every entry of that name
    const Line* sectionEnd = nullptr; // the last line of the section's last occurrence
    const std::vector<Line> all = lines(file);
    for (const Line& line : all) {
        if (line.isSection) {
            current = line.name;
            if (current == section) {
                sectionEnd = &line;
            }
        } else if (current == section && line.isEntry) {
            sectionEnd = &line;
        }
        if (line.isEntry && current == section && line.name == key) {
            entries.push_back(&line);
        }
    }
    std::string result;
    if (!entries.empty()) {
        // The last entry is replaced where it stands, the others (which it would hide) go.
        std::size_t from = 0;
        for (const Line* line : entries) {
            result += file.substr(from, line->begin - from);
            if (line == entries.back()) {
                result += entry;
                from = line->end; // a comment after the entry stays
            } else {
                from = line->next;
                if (from < file.size() && file[from] == '\r') {
                    ++from;
                }
                if (from < file.size() && file[from] == '\n') {
                    ++from;
                }
            }
        }
        result += file.substr(from);
        return result;
    }
    if (sectionEnd) {
        result = std::string(file.substr(0, sectionEnd->next));
        const bool lineEnds = sectionEnd->next < file.size();
        result += '\n' + entry;
        if (!lineEnds) {
            result += '\n';
        }
        result += file.substr(sectionEnd->next);
        return result;
    }
    result = std::string(file);
    if (!result.empty() && !isLineEnd(result.back())) {
        result += '\n';
    }
    if (!result.empty()) {
        result += '\n';
    }
    result += '[' + iniEscapedKey(section) + "]\n" + entry + '\n';
    return result;
}

} // namespace

std::string withIniValue(std::string_view file, std::string_view section, std::string_view key,
                         std::string_view value) {
    std::string result = withValueInPlace(file, section, key, value);
    if (iniValue(result, section, key) != value) {
        // The file is broken where the entry went (a quote left open runs to its end, a line
        // continued into it): it makes way for one that holds only the entry.
        result = withValueInPlace({}, section, key, value);
    }
    return result;
}

} // namespace zelvorin
