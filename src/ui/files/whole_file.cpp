#include "ui/files/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zelvorin {

namespace {

// The old bytes of a file written in place are kept to put back on a failure, up to this size.
constexpr qint64 kMaxKeptBytes = 64 * 1024 * 1024;

// An open file descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { closeNow(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd) {
        closeNow();
        fd_ = fd;
    }
    // Closes now: 0, or the error that close() reports (a write that failed late).
    int closeNow() {
        const int fd = std::exchange(fd_, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int fd_;
};

int openFile(const QByteArray& path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path.constData(), flags | O_CLOEXEC | O_NOCTTY, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Everything from the file's current position to its end, or nothing when a read fails or
// there are more than `maxBytes`.
std::optional<QByteArray> readAll(int fd, qint64 maxBytes) {
    QByteArray bytes;
    char chunk[16384];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (count == 0) {
            return bytes;
        }
        bytes.append(chunk, qsizetype(count));
        if (bytes.size() > maxBytes) {
            return std::nullopt;
        }
    }
}

// Writes every byte at `offset`: 0, or the error of the write that stopped short (a full disk,
// the file size limit ...).
int writeAll(int fd, const QByteArray& bytes, off_t offset) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done),
                                       offset + off_t(done));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (count == 0) {
            return EIO;
        }
        done += qsizetype(count);
    }
    return 0;
}

// Asks for the bytes to be on the disk: 0, or the error of a write that failed late. A file
// system that cannot sync at all is no failure.
int syncToDisk(int fd) {
    if (::fsync(fd) == 0) {
        return 0;
    }
    const int error = errno;
    return error == EIO || error == ENOSPC || error == EDQUOT ? error : 0;
}

void syncFolder(const QByteArray& folder) {
    Descriptor dir(openFile(folder, O_RDONLY | O_DIRECTORY));
    if (dir.valid()) {
        ::fsync(dir.get());
    }
}

// The file a symbolic link leads to, so that writing replaces that file and keeps the link.
QString finalPath(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth) {
        info.setFile(info.symLinkTarget());
    }
    return info.isSymLink() ? QFileInfo(path).absoluteFilePath() : info.absoluteFilePath();
}

// Why a write failed, for the user.
QString reason(int error, const QString& folder) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("The disk is full.");
    case EDQUOT:
        return QStringLiteral("Your disk quota is used up.");
    case EFBIG:
        return QStringLiteral("The file would be larger than the file size limit allows.");
    case EROFS:
        return QStringLiteral("The folder \"%1\" is on a disk that can only be read.").arg(folder);
    case EACCES:
    case EPERM:
        return QStringLiteral("You may not create files in the folder \"%1\".").arg(folder);
    case ENOENT:
        return QStringLiteral("The folder \"%1\" does not exist.").arg(folder);
    case ENOTDIR:
        return QStringLiteral("\"%1\" is not a folder.").arg(folder);
    default:
        return QString::fromLocal8Bit(std::strerror(error)) + '.';
    }
}

// Creates a new, empty file beside `target` whose name no other file has.
int createTemporary(const QByteArray& target, mode_t mode, QByteArray& name) {
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray base = target.mid(slash + 1);
    if (base.size() > 200) {
        base = ".zelvorin"; // with the suffix, the name would be too long for the folder
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target.left(slash + 1) + base + '.' +
               QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = openFile(name, O_WRONLY | O_CREAT | O_EXCL, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// The folder admits no new file: write over the old file itself, and put its old bytes back if
// the write fails.
QString writeInPlace(const QByteArray& target, const QByteArray& bytes, const QString& name,
                     const QString& folder) {
    Descriptor file(openFile(target, O_RDWR | O_NONBLOCK));
    bool readable = true;
    if (!file.valid() && (errno == EACCES || errno == EPERM)) {
        file.reset(openFile(target, O_WRONLY | O_NONBLOCK));
        readable = false;
    }
    if (!file.valid()) {
        const int error = errno;
        if (error == EACCES || error == EPERM) {
            return QStringLiteral("You may not create files in the folder \"%1\", nor change "
                                  "\"%2\".")
                .arg(folder, name);
        }
        return reason(error, folder);
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        return QStringLiteral("\"%1\" is not a plain file, so it was left as it is.").arg(name);
    }
    const std::optional<QByteArray> old =
        readable ? readAll(file.get(), kMaxKeptBytes) : std::optional<QByteArray>();

    int error = writeAll(file.get(), bytes, 0);
    if (error == 0 && ::ftruncate(file.get(), off_t(bytes.size())) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = syncToDisk(file.get());
    }
    if (error == 0) {
        error = file.closeNow();
        if (error == 0) {
            return {};
        }
        return reason(error, folder) + QStringLiteral(" \"%1\" may be damaged.").arg(name);
    }
    const bool restored = old && writeAll(file.get(), *old, 0) == 0 &&
                          ::ftruncate(file.get(), off_t(old->size())) == 0 &&
                          syncToDisk(file.get()) == 0 && file.closeNow() == 0;
    return reason(error, folder) + (restored ? QStringLiteral(" \"%1\" was left as it was.")
                                             : QStringLiteral(" \"%1\" may be damaged."))
                                       .arg(name);
}

} // namespace

std::optional<QByteArray> readWholeFile(const QString& path, qint64 maxBytes, bool* missing) {
    if (missing) {
        *missing = false;
    }
    // Without waiting: a pipe or a device put where a file was chosen would block the open.
    Descriptor file(openFile(QFile::encodeName(path), O_RDONLY | O_NONBLOCK));
    if (!file.valid()) {
        if (missing) {
            *missing = errno == ENOENT || errno == ENOTDIR;
        }
        return std::nullopt;
    }
    // What was opened, not what the path named a moment before.
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        return std::nullopt;
    }
    return readAll(file.get(), maxBytes);
}

QString writeWholeFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(finalPath(path));
    const QString name = info.fileName();
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());

    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) {
            return QStringLiteral("\"%1\" is a folder.").arg(name);
        }
        if (!S_ISREG(old.st_mode)) {
            return QStringLiteral("\"%1\" is not a plain file, so it was left as it is.").arg(name);
        }
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0) {
            return errno == EROFS
                       ? reason(EROFS, folder)
                       : QStringLiteral("\"%1\" is read-only, so it was left as it is.").arg(name);
        }
    }

    // The new bytes go to a file of their own, which takes the old file's place only when
    // complete: until then the old file is untouched.
    QByteArray temporary;
    Descriptor file(createTemporary(target, exists ? 0600 : 0666, temporary));
    if (!file.valid()) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) {
            return writeInPlace(target, bytes, name, folder);
        }
        return reason(error, folder);
    }
    int error = 0;
    if (exists && ::fchmod(file.get(), old.st_mode & 0777) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = writeAll(file.get(), bytes, 0);
    }
    if (error == 0) {
        error = syncToDisk(file.get());
    }
    const int closeError = file.closeNow();
    if (error == 0) {
        error = closeError;
    }
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.constData());
        return reason(error, folder);
    }
    syncFolder(QFile::encodeName(info.absolutePath()));
    return {};
}

} // namespace zelvorin
