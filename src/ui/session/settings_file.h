// The program's settings file: an INI file in the user's configuration folder, named after the
// program (settings_file.cpp says how it is read and written).
#pragma once

#include "logic/storage/settings_store.h"

#include <QString>
#include <memory>

namespace zelvorin {

// The settings of the program named `applicationName`, read at once from
// CONFIG/NAME/NAME.ini (ui/files/config_folder.h). To set aside a file it will not read, it
// checks the file's owner without following a link (lstat, geteuid), which Qt's QFileInfo
// cannot do in one call; a Windows build would ask that platform instead.
std::unique_ptr<SettingsArea> openSettingsFile(const QString& applicationName);

} // namespace zelvorin
