// Whose a file is, asked of the platform: Qt's QFileInfo follows a link to say whose file it
// names, and has no owner at all on Windows.
#pragma once

#include <QString>

namespace zelvorin {

// Whether `path` is itself (not through a link) a plain file of this user's own. On Linux: lstat
// and the effective user (own_file_posix.cpp); on Windows, the file's attributes and the owner
// in its security descriptor (own_file_windows.cpp).
bool isOwnPlainFile(const QString& path);

} // namespace zelvorin
