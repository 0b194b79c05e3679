// The per-user settings: named texts in the section "Settings" of the application's own area,
// name and value both scrambled so neither is plainly readable.
#pragma once

#include <string>
#include <string_view>

namespace zelvorin {

// The platform's per-application settings area, as raw Windows-1252 bytes. The program's area
// is named after its executable; the tests use an in-memory one.
class SettingsArea {
public:
    virtual ~SettingsArea() = default;
    // The stored value, or the empty text when there is none.
    virtual std::string value(std::string_view section, std::string_view name) = 0;
    virtual void setValue(std::string_view section, std::string_view name,
                          std::string_view value) = 0;
};

inline constexpr std::string_view kSettingsSection = "Settings";

// A missing entry and an empty one both read as the empty text.
std::string readSetting(SettingsArea& area, std::string_view name);
void writeSetting(SettingsArea& area, std::string_view name, std::string_view value);

} // namespace zelvorin
