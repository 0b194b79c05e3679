#include "ui/files/file_platform.h"

#include "ui/files/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <mutex>

// Windows' own checks (sharing violations, reserved names, long paths) are still to come: until
// then, Qt's file classes alone, which write whole or not at all on NTFS too.

namespace zelvorin::file_platform {

namespace {

std::mutex& saving() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

std::optional<QByteArray> readPlainFile(const QByteArray& path, qint64 maxBytes, bool* missing) {
    QFile file(fileNameText(path));
    if (missing) {
        *missing = !file.exists();
    }
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > maxBytes) {
        return std::nullopt;
    }
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes || file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

QString prepareSave(const QByteArray& path, Target& target) {
    const QFileInfo info(fileNameText(path));
    target.qtPath = info.absoluteFilePath();
    target.path = fileNameBytes(target.qtPath);
    target.name = info.fileName();
    target.folder = info.absolutePath();
    target.exists = info.exists();
    if (info.isDir()) {
        return QStringLiteral("%1 is a folder.").arg(target.qtPath);
    }
    return {};
}

SaveGuard::SaveGuard() : owned_(saving().try_lock()) {}

SaveGuard::~SaveGuard() {
    if (owned_) {
        saving().unlock();
    }
}

QString openFailed(const QSaveFile& file, const Target&, const QByteArray&) {
    return file.errorString();
}

QString writeNewFile(QSaveFile& file, const Target&, const QByteArray& bytes) {
    if (file.write(bytes) != bytes.size()) {
        return file.errorString();
    }
    return {};
}

QString commit(QSaveFile& file, const Target&) {
    return file.commit() ? QString() : file.errorString();
}

} // namespace zelvorin::file_platform
