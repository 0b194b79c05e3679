#include "ui/files/whole_file.h"

#include <QList>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>
#include <utility>

namespace zelvorin {

namespace {

// The old bytes of a file written in place are kept to put back on a failure, up to this size;
// a larger file is not written in place at all.
constexpr qint64 kMaxKeptBytes = 64 * 1024 * 1024;

// The name of a finished new file in the moment before it replaces the old one, hidden and
// recognisable: ".zelvorin-PID-RANDOM". One that outlives its save (a program killed in that
// moment) is removed by the next save in the folder once its program has ended.
constexpr char kTemporaryPrefix[] = ".zelvorin-";

// A leftover is removed only when it is older than this, so that a save in progress on another
// machine sharing the folder is never touched.
constexpr int kLeftoverAgeSeconds = 60;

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
// the file size limit ...). Only calls that are safe in a signal handler.
int writeAll(int fd, const char* bytes, size_t size, off_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t count = ::pwrite(fd, bytes + done, size - done, offset + off_t(done));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (count == 0) {
            return EIO;
        }
        done += size_t(count);
    }
    return 0;
}

int writeAll(int fd, const QByteArray& bytes) {
    return writeAll(fd, bytes.constData(), size_t(bytes.size()), 0);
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

// ---- Undoing a save that a signal ends ----------------------------------------------------------

// What a signal must undo before the program ends: the name of a new file not yet in place, or
// the old bytes of a file being written in place. Read by the signal handler, on the saving
// thread only (a signal that lands on another thread is sent on to it), so the save itself is
// paused while the handler looks.
struct SaveInProgress {
    std::atomic<pid_t> thread{0};
    pthread_t handle{};
    std::atomic<bool> hasTemporary{false};
    char temporary[PATH_MAX + 1] = {};
    std::atomic<bool> inPlace{false};
    int inPlaceFd = -1;
    const char* oldBytes = nullptr;
    size_t oldSize = 0;
};

SaveInProgress gSave;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

pid_t currentThread() {
    return pid_t(::syscall(SYS_gettid));
}

extern "C" void undoSaveAndEnd(int signal) {
    const int savedErrno = errno;
    const pid_t saver = gSave.thread.load();
    if (saver != 0 && saver != currentThread()) {
        ::pthread_kill(gSave.handle, signal); // handled where the save can be paused
        errno = savedErrno;
        return;
    }
    if (gSave.hasTemporary.load()) {
        ::unlink(gSave.temporary);
    }
    if (gSave.inPlace.load() && writeAll(gSave.inPlaceFd, gSave.oldBytes, gSave.oldSize, 0) == 0) {
        if (::ftruncate(gSave.inPlaceFd, off_t(gSave.oldSize)) == 0) {
            ::fsync(gSave.inPlaceFd);
        }
    }
    // The program ends as the signal would have ended it: the signal, blocked while this
    // handler runs, arrives the moment the handler returns.
    struct sigaction ending {};
    ending.sa_handler = SIG_DFL;
    sigemptyset(&ending.sa_mask);
    ::sigaction(signal, &ending, nullptr);
    ::raise(signal);
    errno = savedErrno;
}

// While it lives, the signals that would end the program undo the save first. A signal that the
// program ignores or handles itself is left as it is.
class SignalGuard {
public:
    SignalGuard() {
        gSave.handle = ::pthread_self();
        gSave.thread = currentThread();
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            struct sigaction current {};
            if (::sigaction(kEndingSignals[i], nullptr, &current) != 0 ||
                current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO)) {
                continue;
            }
            struct sigaction undo {};
            undo.sa_handler = undoSaveAndEnd;
            undo.sa_flags = SA_RESTART;
            sigemptyset(&undo.sa_mask);
            for (int other : kEndingSignals) {
                sigaddset(&undo.sa_mask, other);
            }
            installed_[i] = ::sigaction(kEndingSignals[i], &undo, nullptr) == 0;
        }
    }
    ~SignalGuard() {
        struct sigaction ending {};
        ending.sa_handler = SIG_DFL;
        sigemptyset(&ending.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            if (installed_[i]) {
                ::sigaction(kEndingSignals[i], &ending, nullptr);
            }
        }
        gSave.hasTemporary = false;
        gSave.inPlace = false;
        gSave.thread = 0;
    }
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

    // The new file now has a name of its own, which a signal removes.
    static void temporaryNamed(const QByteArray& name) {
        std::memcpy(gSave.temporary, name.constData(),
                    std::min<size_t>(size_t(name.size()), PATH_MAX));
        gSave.temporary[std::min<size_t>(size_t(name.size()), PATH_MAX)] = '\0';
        gSave.hasTemporary = true;
    }
    static void temporaryGone() { gSave.hasTemporary = false; }

    // The file behind `fd` is being written over; a signal puts `old` back.
    static void writingInPlace(int fd, const QByteArray& old) {
        gSave.inPlaceFd = fd;
        gSave.oldBytes = old.constData();
        gSave.oldSize = size_t(old.size());
        gSave.inPlace = true;
    }
    static void inPlaceDone() { gSave.inPlace = false; }

private:
    bool installed_[std::size(kEndingSignals)] = {};
};

// ---- Names --------------------------------------------------------------------------------------

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray baseOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray absolute(const QByteArray& path) {
    if (path.startsWith('/')) {
        return path;
    }
    char here[PATH_MAX];
    return ::getcwd(here, sizeof here) ? QByteArray(here) + '/' + path : path;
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
    case ELOOP:
        return QStringLiteral("The links to the file lead round in a circle.");
    default:
        return QString::fromLocal8Bit(std::strerror(error)) + '.';
    }
}

// A folder where everybody may put files but only a file's owner may remove or replace it.
bool isSharedFolder(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

// The file that `path` leads to through symbolic links, followed as the system follows them
// when it protects links (fs.protected_symlinks): not another user's link in a shared folder,
// unless the folder's owner made it. Empty, with `refusal` set, when a link is not followed.
QByteArray followLinks(QByteArray path, QString& refusal) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat link {};
        if (::lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            return path;
        }
        const QByteArray folder = folderOf(path);
        struct stat folderInfo {};
        if (link.st_uid != ::geteuid() && ::stat(folder.constData(), &folderInfo) == 0 &&
            isSharedFolder(folderInfo) && folderInfo.st_uid != link.st_uid) {
            refusal = QStringLiteral("\"%1\" is a link that another user made in the folder "
                                     "\"%2\", where every user may put files, so it was not "
                                     "followed.")
                          .arg(fileNameText(baseOf(path)), fileNameText(folder));
            return {};
        }
        char target[PATH_MAX];
        const ssize_t size = ::readlink(path.constData(), target, sizeof target);
        if (size <= 0 || size_t(size) >= sizeof target) {
            return path;
        }
        const QByteArray next(target, qsizetype(size));
        path = next.startsWith('/') ? next : folder + '/' + next;
    }
    refusal = reason(ELOOP, QString());
    return {};
}

// Whether the program with process id `pid` has ended.
bool hasEnded(const QByteArray& pid) {
    bool ok = false;
    const long number = pid.toLong(&ok);
    return ok && number > 0 && number != ::getpid() && ::kill(pid_t(number), 0) != 0 &&
           errno == ESRCH;
}

// Removes the user's own new files that earlier saves in `folder` left behind when they were
// killed in the moment before their file took its place.
void removeLeftovers(const QByteArray& folder) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(kTemporaryPrefix)) {
            continue;
        }
        const QList<QByteArray> parts = name.mid(qsizetype(sizeof kTemporaryPrefix) - 1).split('-');
        struct stat info {};
        if (parts.size() == 2 && hasEnded(parts[0]) &&
            ::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1 &&
            now - info.st_mtime > kLeftoverAgeSeconds) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

QByteArray temporaryName(const QByteArray& folder) {
    return folder + '/' + kTemporaryPrefix + QByteArray::number(::getpid()) + '-' +
           QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

// ---- Writing ------------------------------------------------------------------------------------

// A new file in `folder` for the new bytes. Where the system allows (and `nameless`), it has no
// name until it is complete, so that a program killed while writing leaves nothing; otherwise
// it gets a temporary name at once, which `named` holds. -1 with errno set when the folder
// admits no new file.
int createNewFile(const QByteArray& folder, mode_t mode, bool nameless, QByteArray& named) {
    named.clear();
    if (nameless) {
        const int fd = openFile(folder, O_TMPFILE | O_WRONLY, mode);
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
            return fd;
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        named = temporaryName(folder);
        SignalGuard::temporaryNamed(named); // before the name exists: a signal removes it
        const int file = openFile(named, O_WRONLY | O_CREAT | O_EXCL, mode);
        if (file >= 0) {
            return file;
        }
        const int error = errno;
        SignalGuard::temporaryGone();
        if (error != EEXIST) {
            named.clear();
            errno = error;
            return -1;
        }
    }
    named.clear();
    errno = EEXIST;
    return -1;
}

// Gives the complete nameless file `fd` a temporary name in `folder`: 0, or the error.
int nameNewFile(int fd, const QByteArray& folder, QByteArray& named) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        named = temporaryName(folder);
        SignalGuard::temporaryNamed(named); // before the name exists: a signal removes it
        if (::linkat(fd, "", AT_FDCWD, named.constData(), AT_EMPTY_PATH) == 0 ||
            ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, named.constData(), AT_SYMLINK_FOLLOW) ==
                0) {
            return 0;
        }
        const int error = errno;
        SignalGuard::temporaryGone();
        if (error != EEXIST) {
            named.clear();
            return error;
        }
    }
    named.clear();
    return EEXIST;
}

// The file size limit (ulimit -f) of this program, or -1 when there is none.
qint64 fileSizeLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return -1;
    }
    return qint64(limit.rlim_cur);
}

// The folder admits no new file: write over the old file itself, but only when its old bytes
// can be kept first and put back if the write fails.
QString writeInPlace(const QByteArray& target, const QByteArray& bytes, const QString& name,
                     const QString& folder) {
    const QString noNewFile =
        QStringLiteral("You may not create files in the folder \"%1\", ").arg(folder);
    Descriptor file(openFile(target, O_RDWR | O_NONBLOCK | O_NOFOLLOW));
    if (!file.valid()) {
        const int error = errno;
        if (error == EACCES || error == EPERM) {
            return noNewFile +
                   QStringLiteral("and \"%1\" cannot be read, so its old bytes could not be "
                                  "kept while it was written over; it was left as it is.")
                       .arg(name);
        }
        return reason(error, folder);
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        return QStringLiteral("\"%1\" is not a plain file, so it was left as it is.").arg(name);
    }
    const std::optional<QByteArray> old =
        opened.st_size <= kMaxKeptBytes ? readAll(file.get(), kMaxKeptBytes) : std::nullopt;
    if (!old) {
        return noNewFile + QStringLiteral("and \"%1\" is too large or cannot be read, so its old "
                                          "bytes could not be kept while it was written over; it "
                                          "was left as it is.")
                               .arg(name);
    }
    // Under a file size limit either could stop short, and the old bytes then could not be put
    // back: neither is tried.
    const qint64 limit = fileSizeLimit();
    if (limit >= 0 && std::max(bytes.size(), old->size()) > limit) {
        return reason(EFBIG, folder) + QStringLiteral(" \"%1\" was left as it was.").arg(name);
    }

    SignalGuard::writingInPlace(file.get(), *old);
    int error = writeAll(file.get(), bytes);
    if (error == 0 && ::ftruncate(file.get(), off_t(bytes.size())) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = syncToDisk(file.get());
    }
    if (error == 0) {
        SignalGuard::inPlaceDone();
        error = file.closeNow();
        if (error == 0) {
            return {};
        }
        return reason(error, folder) + QStringLiteral(" \"%1\" may be damaged.").arg(name);
    }
    const bool restored = writeAll(file.get(), *old) == 0 &&
                          ::ftruncate(file.get(), off_t(old->size())) == 0 &&
                          syncToDisk(file.get()) == 0;
    SignalGuard::inPlaceDone();
    const bool closed = file.closeNow() == 0;
    return reason(error, folder) + (restored && closed
                                        ? QStringLiteral(" \"%1\" was left as it was.")
                                        : QStringLiteral(" \"%1\" may be damaged."))
                                       .arg(name);
}

// Gives the new file the old file's owner, group and permissions as far as the user may; where
// the old group cannot be kept, the new file's group gets no access. 0, or the error.
int keepOwnership(int fd, const struct stat& old) {
    mode_t mode = old.st_mode & 0777;
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        return errno;
    }
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0 &&
        now.st_gid != old.st_gid) {
        mode &= ~mode_t(0070);
    }
    return ::fchmod(fd, mode) == 0 ? 0 : errno;
}

} // namespace

QByteArray fileNameBytes(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        char32_t code = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(unit, name[++i].unicode());
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            bytes.append(char(unit - 0xDC00)); // a byte that was not UTF-8
            continue;
        } else if (QChar::isSurrogate(unit)) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            bytes.append(char(code));
        } else if (code < 0x800) {
            bytes.append(char(0xC0 | (code >> 6))).append(char(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            bytes.append(char(0xE0 | (code >> 12)))
                .append(char(0x80 | ((code >> 6) & 0x3F)))
                .append(char(0x80 | (code & 0x3F)));
        } else {
            bytes.append(char(0xF0 | (code >> 18)))
                .append(char(0x80 | ((code >> 12) & 0x3F)))
                .append(char(0x80 | ((code >> 6) & 0x3F)))
                .append(char(0x80 | (code & 0x3F)));
        }
    }
    return bytes;
}

QString fileNameText(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    const auto byteAt = [&](qsizetype i) { return uchar(bytes[i]); };
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar lead = byteAt(i);
        int length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            text.append(QChar(lead));
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, least = 0x10000;
        }
        bool valid = length > 0 && i + length <= bytes.size();
        for (int k = 1; valid && k < length; ++k) {
            valid = (byteAt(i + k) & 0xC0) == 0x80;
            code = (code << 6) | (byteAt(i + k) & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8 either.
        valid = valid && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            text.append(QChar(char16_t(0xDC00 + lead)));
            ++i;
            continue;
        }
        text.append(QString::fromUcs4(&code, 1));
        i += length;
    }
    return text;
}

std::optional<QByteArray> readWholeFile(const QString& path, qint64 maxBytes, bool* missing) {
    if (missing) {
        *missing = false;
    }
    // Without waiting: a pipe or a device put where a file was chosen would block the open.
    Descriptor file(openFile(fileNameBytes(path), O_RDONLY | O_NONBLOCK));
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
    QString refusal;
    const QByteArray target = followLinks(absolute(fileNameBytes(path)), refusal);
    if (target.isEmpty()) {
        return refusal;
    }
    const QByteArray folderBytes = folderOf(target);
    const QString name = fileNameText(baseOf(target));
    const QString folder = fileNameText(folderBytes);

    struct stat old {};
    // Not followed: a link here now was put in place after the links were followed.
    const bool exists = ::lstat(target.constData(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) {
            return QStringLiteral("\"%1\" is a folder.").arg(name);
        }
        if (!S_ISREG(old.st_mode)) {
            return QStringLiteral("\"%1\" is not a plain file, so it was left as it is.").arg(name);
        }
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) !=
            0) {
            return errno == EROFS
                       ? reason(EROFS, folder)
                       : QStringLiteral("\"%1\" is read-only, so it was left as it is.").arg(name);
        }
    }

    // One save at a time, for what a signal undoes is kept for the whole program; a second one
    // at the same moment (from another thread) is refused rather than kept waiting.
    static std::mutex oneAtATime;
    const std::unique_lock<std::mutex> lock(oneAtATime, std::try_to_lock);
    if (!lock.owns_lock()) {
        return QStringLiteral("Another file is being saved at this moment.");
    }
    const SignalGuard guard;
    removeLeftovers(folderBytes);

    // The new bytes go to a file of their own, which takes the old file's place only when
    // complete: until then the old file is untouched. A nameless file that cannot be given a
    // name after all (no /proc) is written once more under a temporary name.
    for (const bool nameless : {true, false}) {
        QByteArray temporary;
        Descriptor file(createNewFile(folderBytes, exists ? 0600 : 0666, nameless, temporary));
        if (!file.valid()) {
            const int error = errno;
            if (exists && (error == EACCES || error == EPERM)) {
                return writeInPlace(target, bytes, name, folder);
            }
            return reason(error, folder);
        }
        int error = exists ? keepOwnership(file.get(), old) : 0;
        if (error == 0) {
            error = writeAll(file.get(), bytes);
        }
        if (error == 0) {
            error = syncToDisk(file.get());
        }
        if (error == 0 && temporary.isEmpty()) {
            error = nameNewFile(file.get(), folderBytes, temporary);
            if (error == ENOENT && nameless) {
                continue;
            }
        }
        const int closeError = file.closeNow();
        if (error == 0) {
            error = closeError;
        }
        int renameError = 0;
        if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0) {
            renameError = errno;
        }
        if ((error != 0 || renameError != 0) && !temporary.isEmpty()) {
            ::unlink(temporary.constData());
        }
        SignalGuard::temporaryGone();
        if (error != 0) {
            return reason(error, folder);
        }
        if (renameError == EPERM || renameError == EACCES) {
            // The new file was made in the folder, so only the replacing failed: in a shared
            // folder only a file's owner may replace it.
            struct stat folderInfo {};
            if (exists && ::stat(folderBytes.constData(), &folderInfo) == 0 &&
                isSharedFolder(folderInfo) && old.st_uid != ::geteuid()) {
                return QStringLiteral("\"%1\" belongs to another user, and in the folder "
                                      "\"%2\" only a file's owner may replace it, so it was "
                                      "left as it is.")
                    .arg(name, folder);
            }
            return QStringLiteral("\"%1\" could not be replaced in the folder \"%2\", so it "
                                  "was left as it is.")
                .arg(name, folder);
        }
        if (renameError != 0) {
            return reason(renameError, folder);
        }
        syncFolder(folderBytes);
        return {};
    }
    return reason(ENOENT, folder);
}

} // namespace zelvorin
