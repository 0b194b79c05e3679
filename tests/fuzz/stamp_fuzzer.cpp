// Any text as the update reminder's stamp: parsing never crashes, a stamp it accepts is written
// back exactly as read, and the decision is always one of the three.
#include "logic/site/update_reminder.h"
#include "logic/storage/scrambler.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stored(reinterpret_cast<const char*>(data), size);
    // What the settings hold is scrambled; the reminder sees it unscrambled.
    const std::string stamp = zelvorin::unscrambleText(stored);

    if (const auto date = zelvorin::parseStamp(stamp)) {
        if (zelvorin::formatStamp(*date) != stamp) {
            std::abort();
        }
    }
    using namespace std::chrono;
    const auto action =
        zelvorin::decideReminder(stamp, year_month_day{year{2026}, December, day{12}});
    if (action != zelvorin::ReminderAction::StampToday &&
        action != zelvorin::ReminderAction::Nothing &&
        action != zelvorin::ReminderAction::AskThenStamp) {
        std::abort();
    }
    if (zelvorin::scrambleText(stamp) != stored) {
        std::abort();
    }
    return 0;
}
