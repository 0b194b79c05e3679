#include "logic/signs/date_lists.h"

#include <algorithm>
#include <charconv>

namespace zelvorin {

namespace {

// True when `text` is the plain decimal text of a number from `first` to `last`, as the lists
// write their items: digits only, no sign, no leading zero.
bool isNumberItem(std::string_view text, int first, int last) {
    if (text.empty() || text.front() == '0') {
        return false;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value >= first &&
           value <= last;
}

} // namespace

bool isMonthItem(std::string_view text) {
    return std::find(kMonthNames.begin(), kMonthNames.end(), text) != kMonthNames.end();
}

bool isDayItem(std::string_view text) {
    return isNumberItem(text, kFirstDay, kLastDay);
}

bool isYearItem(std::string_view text) {
    return isNumberItem(text, kFirstYear, kLastYear);
}

} // namespace zelvorin
