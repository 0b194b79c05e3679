// The items of the main window's three date lists. A birth date is always made of these texts:
// the lists admit nothing else, and a saved reading is accepted only when it names them.
#pragma once

#include <array>
#include <string_view>

namespace zelvorin {

inline constexpr std::array<std::string_view, 12> kMonthNames{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

inline constexpr int kFirstDay = 1;
inline constexpr int kLastDay = 31;
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2050;

bool isMonthItem(std::string_view text);
bool isDayItem(std::string_view text);  // "1" .. "31", no leading zero
bool isYearItem(std::string_view text); // "1900" .. "2050"

} // namespace zelvorin
