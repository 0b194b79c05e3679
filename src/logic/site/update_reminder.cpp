/*
 * Formats and parses the ISO stamp that is kept in the settings, and decides from it and today's
 * date whether to remind. parseStamp is the only way in for a stored text. decideReminder treats
 * any stamp it cannot read like a missing one.
 */
#include "logic/site/update_reminder.h"

#include <charconv>
#include <cstdio>

namespace zelvorin {

namespace {

// The digit loop runs before from_chars, which would otherwise accept a leading '-'. It also stops
// from_chars from returning a prefix, as it would for "2a".
bool readNumber(std::string_view text, int& value) {
    if (text.empty()) {
        return false;
    }
    for (const char ch : text) {
        if (ch < '0' || ch > '9') {
            return false;
        }
    }
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc{};
}

} // namespace

std::string formatStamp(std::chrono::year_month_day date) {
    char text[16];
    // %04d and %02u pad with zeros, so the year, month and day have the fixed widths that
    // parseStamp expects.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::optional<std::chrono::year_month_day> parseStamp(std::string_view stamp) {
    if (stamp.size() != 10 || stamp[4] != '-' || stamp[7] != '-') {
        return std::nullopt;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    if (!readNumber(stamp.substr(0, 4), year) || !readNumber(stamp.substr(5, 2), month) ||
        !readNumber(stamp.substr(8, 2), day)) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // Rejects numbers that parse but name no date, such as day 30 in month 2 or month 13.
    if (!date.ok()) {
        return std::nullopt;
    }
    return date;
}

ReminderAction decideReminder(std::string_view stamp, std::chrono::year_month_day today) {
    const auto last = parseStamp(stamp);
    if (!last) {
        return ReminderAction::StampToday;
    }
    // Negative when the stamp lies in the past. A stamp fifteen days old gives -15 and asks, while
    // one exactly fourteen days old gives -14 and does nothing.
    const auto days = (std::chrono::sys_days{*last} - std::chrono::sys_days{today}).count();
    // A stamp more than fourteen days in the future also asks, so a date that has been moved
    // forward cannot silence the reminder for good.
    return days < -kReminderDays || days > kReminderDays ? ReminderAction::AskThenStamp
                                                         : ReminderAction::Nothing;
}

} // namespace zelvorin
