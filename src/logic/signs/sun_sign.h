#pragma once

#include <string_view>

namespace zelvorin {

// The sun sign for a month name ("January" .. "December", letter case significant) and a day
// text ("1" .. "31", no leading zero). Each month turns at one threshold day: January at the
// 20th, February at the 19th, every later month at the 21st. The year plays no part, and days a
// month does not have (30 February) resolve like any other. Any other month or day text gives an
// empty result, which matches no catalogue row.
std::string_view resolveSunSign(std::string_view month, std::string_view day);

} // namespace zelvorin
