// Every fourteen days the program offers to look for an update. The decision is a date
// comparison of the stamp in the settings with today; the program never asks the site itself.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zelvorin {

inline constexpr std::string_view kReminderSetting = "Duration";
inline constexpr int kReminderDays = 14;

enum class ReminderAction {
    StampToday,   // no stamp yet, or one that cannot be read: write today, say nothing
    Nothing,      // the last reminder lies within fourteen days either way
    AskThenStamp, // ask about the update, then write today whatever the answer
};

// The stamp is an ISO date, yyyy-MM-dd, the same under every locale.
std::string formatStamp(std::chrono::year_month_day date);
std::optional<std::chrono::year_month_day> parseStamp(std::string_view stamp);

// More than fourteen days between the stamp and today, in either direction, asks again.
ReminderAction decideReminder(std::string_view stamp, std::chrono::year_month_day today);

} // namespace zelvorin
