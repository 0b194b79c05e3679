// Keeps stored texts from being plainly readable: every byte is shifted by a fixed amount. It is
// no protection against a determined reader, only against a casual glance.
#pragma once

#include <string>
#include <string_view>

namespace zelvorin {

// Fixed for every file and setting ever written: changing it makes them unreadable. Shifts wrap
// around modulo 256, so every byte survives a round trip; an addend from 1 to 10 also keeps every
// character of code 32 or above away from CR (13) and LF (10), so a line never splits.
inline constexpr int ScrambleAddend = 7;

// Both work on Windows-1252 bytes, return a text of the same length, and never fail.
std::string scrambleText(std::string_view plain);
std::string unscrambleText(std::string_view scrambled);

} // namespace zelvorin
