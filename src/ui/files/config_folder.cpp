/*
 * Returns Qt's generic writable configuration location, or ~/.config under the home folder when Qt
 * gives none.
 */
#include "ui/files/config_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace zelvorin {

QString configFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : folder;
}

} // namespace zelvorin
