#include "ui/files/own_file.h"

#include <QFileInfo>

namespace zelvorin {

// Whose a file is does not decide anything on Windows yet: a plain file (not a link) counts.
bool isOwnPlainFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

} // namespace zelvorin
