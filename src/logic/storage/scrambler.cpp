/*
 * Hides texts with a byte-wise additive shift. scrambleText and unscrambleText share one helper
 * and differ only in the amount they add, and together they undo each other.
 */
#include "logic/storage/scrambler.h"

namespace zelvorin {

namespace {

std::string shift(std::string_view text, int amount) {
    std::string shifted(text);
    for (char& ch : shifted) {
        // The mask wraps around, so 0xFD plus 7 gives 0x04, and adding 249 to it gives 0xFD again.
        ch = static_cast<char>((static_cast<unsigned char>(ch) + amount) & 0xFF);
    }
    return shifted;
}

} // namespace

std::string scrambleText(std::string_view plain) {
    return shift(plain, ScrambleAddend);
}

std::string unscrambleText(std::string_view scrambled) {
    // Adding 256 minus the addend is the same as subtracting it modulo 256, so the one helper
    // serves both directions.
    return shift(scrambled, 256 - ScrambleAddend);
}

} // namespace zelvorin
