/*
 * Stores settings under scrambled names and values. A lookup scrambles the name in the same way,
 * so reads and writes meet on the same stored entry.
 */
#include "logic/storage/settings_store.h"

#include "logic/storage/scrambler.h"

namespace zelvorin {

std::string readSetting(SettingsArea& area, std::string_view name) {
    // A missing entry comes back empty, and an empty text unscrambles to an empty text.
    return unscrambleText(area.value(kSettingsSection, scrambleText(name)));
}

void writeSetting(SettingsArea& area, std::string_view name, std::string_view value) {
    area.setValue(kSettingsSection, scrambleText(name), scrambleText(value));
}

} // namespace zelvorin
