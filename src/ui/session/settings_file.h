// The program's settings file: an INI file in the user's configuration folder, named after the
// program (settings_file.cpp says how it is read and written). On Windows the settings lie in
// the registry instead (settings_registry_windows.cpp), under the same name.
#pragma once

#include "logic/storage/settings_store.h"

#include <QString>
#include <memory>

namespace zelvorin {

// The settings of the program named `applicationName`, read at once from
// CONFIG/NAME/NAME.ini (ui/files/config_folder.h). A file it will not read is set aside only
// when it is a plain file of the user's own, which the platform says (ui/files/own_file.h).
std::unique_ptr<SettingsArea> openSettingsFile(const QString& applicationName);

} // namespace zelvorin
