// Settings kept in memory for the tests: what a settings area holds, with the number of writes.
#pragma once

#include "logic/storage/settings_store.h"

#include <map>
#include <string>

namespace zelvorin::testing {

class MemorySettingsArea final : public SettingsArea {
public:
    std::string value(std::string_view section, std::string_view name) override {
        const auto it = values.find(key(section, name));
        return it == values.end() ? std::string() : it->second;
    }
    void setValue(std::string_view section, std::string_view name,
                  std::string_view value) override {
        values[key(section, name)] = std::string(value);
        ++writes;
    }
    static std::string key(std::string_view section, std::string_view name) {
        return std::string(section) + '/' + std::string(name);
    }

    std::map<std::string, std::string> values;
    int writes = 0;
};

} // namespace zelvorin::testing
