#include "logic/storage/settings_store.h"

#include "logic/storage/scrambler.h"

namespace zelvorin {

std::string ReadSetting(SettingsArea& area, std::string_view name) {
    return UnscrambleText(area.Value(kSettingsSection, ScrambleText(name)));
}

void WriteSetting(SettingsArea& area, std::string_view name, std::string_view value) {
    area.SetValue(kSettingsSection, ScrambleText(name), ScrambleText(value));
}

} // namespace zelvorin
