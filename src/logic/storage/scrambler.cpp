#include "logic/storage/scrambler.h"

namespace zelvorin {

namespace {

std::string Shift(std::string_view text, int amount) {
    std::string shifted(text);
    for (char& ch : shifted) {
        ch = static_cast<char>((static_cast<unsigned char>(ch) + amount) & 0xFF);
    }
    return shifted;
}

} // namespace

std::string ScrambleText(std::string_view plain) {
    return Shift(plain, ScrambleAddend);
}

std::string UnscrambleText(std::string_view scrambled) {
    return Shift(scrambled, 256 - ScrambleAddend);
}

} // namespace zelvorin
