/*
 * Tells whether a path is itself a plain file owned by this program's effective user.
 */
#include "ui/files/own_file.h"

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvorin {

bool isOwnPlainFile(const QString& path) {
    struct stat info {};
    // lstat does not follow a link, so a link fails S_ISREG rather than being judged by the file
    // it names.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid();
}

} // namespace zelvorin
