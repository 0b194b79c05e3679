/*
 * Works out a sun sign from a month name and a day text, using a table of month turns.
 * resolveSunSign checks the day with isDayItem, then finds the month's single row. The day is
 * compared with that row's threshold, so each month yields one of two signs. For example, "March"
 * with "20" is below 21 and gives "Pisces", while "21" gives "Aries". The first and last rows
 * together handle the change of sign across the year end.
 */
#include "logic/signs/sun_sign.h"

#include "logic/signs/date_lists.h"

#include <array>

namespace zelvorin {

namespace {

// Exactly one row per month; resolveSunSign stops at the first row whose name matches.
struct MonthTurn {
    std::string_view month;
    int threshold;            // first day of the later sign
    std::string_view later;   // day >= threshold
    std::string_view earlier; // day < threshold
};

constexpr std::array<MonthTurn, 12> kMonthTurns{{
    {"January", 20, "Aquarius", "Capricorn"},
    {"February", 19, "Pisces", "Aquarius"},
    {"March", 21, "Aries", "Pisces"},
    {"April", 21, "Taurus", "Aries"},
    {"May", 21, "Gemini", "Taurus"},
    {"June", 21, "Cancer", "Gemini"},
    {"July", 21, "Leo", "Cancer"},
    {"August", 21, "Virgo", "Leo"},
    {"September", 21, "Libra", "Virgo"},
    {"October", 21, "Scorpio", "Libra"},
    {"November", 21, "Sagittarius", "Scorpio"},
    {"December", 21, "Capricorn", "Sagittarius"},
}};

// Reads the text as decimal digits and does not check them. It runs only after isDayItem has
// accepted the text.
int dayNumber(std::string_view day) {
    int number = 0;
    for (const char digit : day) {
        number = number * 10 + (digit - '0');
    }
    return number;
}

} // namespace

std::string_view resolveSunSign(std::string_view month, std::string_view day) {
    // The day is checked before the month, so a bad day gives the empty result even for a known
    // month.
    if (!isDayItem(day)) {
        return {};
    }
    const int d = dayNumber(day);
    for (const MonthTurn& turn : kMonthTurns) {
        if (turn.month == month) {
            return d >= turn.threshold ? turn.later : turn.earlier;
        }
    }
    // No row matched the month text, for example "march" in lower case.
    return {};
}

} // namespace zelvorin
