// The whole-file writer's platform part on Linux: what QSaveFile does not do (whole_file.h
// names each part and why).
#include "ui/files/file_platform.h"

#include "ui/files/ending_signals.h"
#include "ui/files/whole_file.h"

#include <QFile>
#include <QList>
#include <QSaveFile>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace zelvorin::file_platform {

namespace {

// The old bytes of a file written in place are kept to put back on a failure, up to this size;
// a larger file is not written in place at all.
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
    // Closes now: 0, or the error that close() reports (a write that failed late).
    int closeNow() {
        const int fd = std::exchange(fd_, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int fd_;
};

int openFile(const QByteArray& path, int flags) {
    int fd = -1;
    do {
        fd = ::open(path.constData(), flags | O_CLOEXEC | O_NOCTTY);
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

// ---- Undoing a save that a signal ends ----------------------------------------------------------

// What a signal must undo before the program ends: the name of a new file not yet in place (on
// a file system where QSaveFile's new file has a name from the start), or the old bytes of a
// file being written in place. Read by the signal handler, on the saving thread only (a signal
// that lands on another thread is sent on to it), so the save itself is paused while the
// handler looks.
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

void temporaryNamed(const QByteArray& name) {
    const size_t size = std::min<size_t>(size_t(name.size()), PATH_MAX);
    std::memcpy(gSave.temporary, name.constData(), size);
    gSave.temporary[size] = '\0';
    gSave.hasTemporary = true;
}

// The file behind `fd` is being written over; a signal puts `old` back.
void writingInPlace(int fd, const QByteArray& old) {
    gSave.inPlaceFd = fd;
    gSave.oldBytes = old.constData();
    gSave.oldSize = size_t(old.size());
    gSave.inPlace = true;
}

// ---- Names and reasons --------------------------------------------------------------------------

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

bool isFolder(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The file system of an existing folder refused the name itself: FAT and exFAT take none of
// \ : * ? " < > |, and say so with ENOENT, EPERM or EINVAL, as the folder's absence or a
// permission would be said.
QString nameRefused(const Target& target) {
    QString text = QStringLiteral("The disk that holds the folder \"%1\" does not take the name "
                                  "\"%2\".")
                       .arg(target.folder, target.name);
    static const QString kRefusedByFat = QStringLiteral("\\:*?\"<>|");
    for (const QChar ch : target.name) {
        if (kRefusedByFat.contains(ch)) {
            return text + QStringLiteral(" Names there may not hold any of these characters: "
                                         "\\ : * ? \" < > |");
        }
    }
    return text;
}

// Why a write failed, for the user.
QString reason(int error, const Target& target) {
    const QByteArray folder = folderOf(target.path);
    switch (error) {
    case ENOSPC:
        return QStringLiteral("The disk is full.");
    case EDQUOT:
        return QStringLiteral("Your disk quota is used up.");
    case EFBIG:
        return QStringLiteral("The file would be larger than the file size limit allows.");
    case EROFS:
        return QStringLiteral("The folder \"%1\" is on a disk that can only be read.")
            .arg(target.folder);
    case EACCES:
    case EPERM:
        if (::access(folder.constData(), W_OK | X_OK) == 0) {
            return nameRefused(target); // the folder takes new files, but not by that name
        }
        return QStringLiteral("You may not create files in the folder \"%1\".").arg(target.folder);
    case ENOENT:
        if (isFolder(folder)) {
            return nameRefused(target);
        }
        return QStringLiteral("The folder \"%1\" does not exist.").arg(target.folder);
    case EINVAL:
    case EILSEQ:
        return nameRefused(target);
    case ENAMETOOLONG:
        return QStringLiteral("The name \"%1\" is too long.").arg(target.name);
    case ENOTDIR:
        return QStringLiteral("\"%1\" is not a folder.").arg(target.folder);
    case ELOOP:
        return QStringLiteral("The links to the file lead round in a circle.");
    default:
        return QString::fromLocal8Bit(std::strerror(error)) + '.';
    }
}

// The error number behind a QSaveFile's failure: Qt keeps only its text, which is the system's
// text for that number.
int errorNumber(const QFileDevice& file, int errnoAfter) {
    const QString text = file.errorString();
    if (qt_error_string(errnoAfter) == text) {
        return errnoAfter;
    }
    for (int error = 1; error < 256; ++error) {
        if (qt_error_string(error) == text) {
            return error;
        }
    }
    return EIO;
}

// A folder where everybody may put files but only a file's owner may remove or replace it.
bool isSharedFolder(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

// `path` with every link in it followed, as the system follows links when it protects them
// (fs.protected_symlinks), but for every part of the path and not only where it opens a file:
// not another user's link in a shared folder, unless the folder's owner made it. Empty, with
// `refusal` set, when a link is not followed. A part that does not exist is taken as it stands.
QByteArray followLinks(const QByteArray& path, const Target& target, QString& refusal) {
    QList<QByteArray> rest = absolute(path).split('/');
    QByteArray done; // the path so far, without links; empty for "/"
    int links = 0;
    while (!rest.isEmpty()) {
        const QByteArray part = rest.takeFirst();
        if (part.isEmpty() || part == ".") {
            continue;
        }
        if (part == "..") {
            done.truncate(std::max<qsizetype>(0, done.lastIndexOf('/')));
            continue;
        }
        const QByteArray next = done + '/' + part;
        struct stat link {};
        if (::lstat(next.constData(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            done = next;
            continue;
        }
        if (++links > 40) {
            refusal = reason(ELOOP, target);
            return {};
        }
        const QByteArray folder = done.isEmpty() ? QByteArray("/") : done;
        struct stat folderInfo {};
        if (link.st_uid != ::geteuid() && ::stat(folder.constData(), &folderInfo) == 0 &&
            isSharedFolder(folderInfo) && folderInfo.st_uid != link.st_uid) {
            refusal = QStringLiteral("\"%1\" is a link that another user made in the folder "
                                     "\"%2\", where every user may put files, so it was not "
                                     "followed.")
                          .arg(fileNameText(part), fileNameText(folder));
            return {};
        }
        char linked[PATH_MAX];
        const ssize_t size = ::readlink(next.constData(), linked, sizeof linked);
        if (size <= 0 || size_t(size) >= sizeof linked) {
            done = next;
            continue;
        }
        const QByteArray leadsTo(linked, qsizetype(size));
        rest = leadsTo.split('/') + rest;
        if (leadsTo.startsWith('/')) {
            done.clear();
        }
    }
    return done.isEmpty() ? QByteArray("/") : done;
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
QString writeInPlace(const Target& target, const QByteArray& bytes) {
    const QString& name = target.name;
    const QString noNewFile =
        QStringLiteral("You may not create files in the folder \"%1\", ").arg(target.folder);
    Descriptor file(openFile(target.path, O_RDWR | O_NONBLOCK | O_NOFOLLOW));
    if (!file.valid()) {
        const int error = errno;
        if (error == EACCES || error == EPERM) {
            return noNewFile +
                   QStringLiteral("and \"%1\" cannot be read, so its old bytes could not be "
                                  "kept while it was written over; it was left as it is.")
                       .arg(name);
        }
        return reason(error, target);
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
        return reason(EFBIG, target) + QStringLiteral(" \"%1\" was left as it was.").arg(name);
    }

    writingInPlace(file.get(), *old);
    int error = writeAll(file.get(), bytes);
    if (error == 0 && ::ftruncate(file.get(), off_t(bytes.size())) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = syncToDisk(file.get());
    }
    if (error == 0) {
        gSave.inPlace = false;
        error = file.closeNow();
        if (error == 0) {
            return {};
        }
        return reason(error, target) + QStringLiteral(" \"%1\" may be damaged.").arg(name);
    }
    const bool restored = writeAll(file.get(), *old) == 0 &&
                          ::ftruncate(file.get(), off_t(old->size())) == 0 &&
                          syncToDisk(file.get()) == 0;
    gSave.inPlace = false;
    const bool closed = file.closeNow() == 0;
    return reason(error, target) + (restored && closed
                                        ? QStringLiteral(" \"%1\" was left as it was.")
                                        : QStringLiteral(" \"%1\" may be damaged."))
                                       .arg(name);
}

// A file system that cannot change owners or modes at all (FAT, exFAT and the like give every
// file the same ones) says so with these.
bool cannotChange(int error) {
    return error == ENOSYS || error == EPERM || error == EOPNOTSUPP || error == ENOTSUP;
}

} // namespace

std::optional<QByteArray> readPlainFile(const QByteArray& path, qint64 maxBytes, bool* missing) {
    if (missing) {
        *missing = false;
    }
    // Without waiting: a pipe or a device put where a file was chosen would block the open.
    Descriptor file(openFile(path, O_RDONLY | O_NONBLOCK));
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

QString prepareSave(const QByteArray& path, Target& target) {
    target.path = absolute(path);
    target.name = fileNameText(baseOf(target.path));
    target.folder = fileNameText(folderOf(target.path));
    QString refusal;
    target.path = followLinks(path, target, refusal);
    if (target.path.isEmpty()) {
        return refusal;
    }
    target.name = fileNameText(baseOf(target.path));
    target.folder = fileNameText(folderOf(target.path));
    target.qtPath = QFile::decodeName(target.path);
    if (QFile::encodeName(target.qtPath) != target.path) {
        return QStringLiteral("The name \"%1\" is not written in UTF-8, the only way the program "
                              "writes names.")
            .arg(fileNameText(target.path));
    }

    struct stat old {};
    // Not followed: a link here now was put in place after the links were followed.
    target.exists = ::lstat(target.path.constData(), &old) == 0;
    if (!target.exists) {
        return {};
    }
    if (S_ISDIR(old.st_mode)) {
        return QStringLiteral("\"%1\" is a folder.").arg(target.name);
    }
    if (!S_ISREG(old.st_mode)) {
        return QStringLiteral("\"%1\" is not a plain file, so it was left as it is.")
            .arg(target.name);
    }
    if (::faccessat(AT_FDCWD, target.path.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) !=
        0) {
        return errno == EROFS ? reason(EROFS, target)
                              : QStringLiteral("\"%1\" is read-only, so it was left as it is.")
                                    .arg(target.name);
    }
    // In a shared folder only a file's owner (or the folder's) may replace it.
    struct stat folderInfo {};
    if (old.st_uid != ::geteuid() && ::geteuid() != 0 &&
        ::stat(folderOf(target.path).constData(), &folderInfo) == 0 && isSharedFolder(folderInfo) &&
        folderInfo.st_uid != ::geteuid()) {
        return QStringLiteral("\"%1\" belongs to another user, and in the folder \"%2\" only a "
                              "file's owner may replace it, so it was left as it is.")
            .arg(target.name, target.folder);
    }
    target.owner = old.st_uid;
    target.group = old.st_gid;
    target.inode = qint64(old.st_ino);
    target.mode = old.st_mode & 0777;
    return {};
}

namespace {
std::mutex gOneAtATime;
std::optional<EndingSignalsTaken> gUndoing; // the ending signals, while a save runs
} // namespace

// One save at a time, for what a signal undoes is kept for the whole program; a second one at
// the same moment (from another thread) is refused rather than kept waiting. The ending signals
// undo the save while it runs; a signal that the program ignores or handles itself is left as
// it is.
SaveGuard::SaveGuard() : owned_(gOneAtATime.try_lock()) {
    if (!owned_) {
        return;
    }
    gSave.handle = ::pthread_self();
    gSave.thread = currentThread();
    gUndoing.emplace(undoSaveAndEnd);
}

SaveGuard::~SaveGuard() {
    if (!owned_) {
        return;
    }
    gUndoing.reset();
    gSave.hasTemporary = false;
    gSave.inPlace = false;
    gSave.thread = 0;
    gOneAtATime.unlock();
}

QString openFailed(const QSaveFile& file, const Target& target, const QByteArray& bytes) {
    const int error = errorNumber(file, errno);
    // QSaveFile's own way round a folder that admits no new file (setDirectWriteFallback) cuts
    // the old file short before writing: a failure then leaves neither the old bytes nor the new.
    if (target.exists && (error == EACCES || error == EPERM) &&
        ::access(folderOf(target.path).constData(), W_OK) != 0) {
        return writeInPlace(target, bytes);
    }
    return reason(error, target);
}

QString writeNewFile(QSaveFile& file, const Target& target, const QByteArray& bytes) {
    const int fd = file.handle();
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        return reason(errno, target);
    }
    // Where the system makes no nameless file (FAT, exFAT, NFS), QSaveFile's file has a name
    // from the start, which a signal removes.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    char named[PATH_MAX];
    const ssize_t size = ::readlink(self.constData(), named, sizeof named - 1);
    const QByteArray temporary(named, qsizetype(std::max<ssize_t>(size, 0)));
    if (now.st_nlink > 0 && size > 0 && size < ssize_t(sizeof named - 1)) {
        temporaryNamed(temporary);
    }
    // The new file must lie in the folder the links led to: QSaveFile follows a link itself,
    // and one put in the file's place since would lead it elsewhere.
    struct stat there {};
    const bool unchanged =
        size > 0 && folderOf(temporary) == folderOf(target.path) &&
        (::lstat(target.path.constData(), &there) == 0
             ? target.exists && S_ISREG(there.st_mode) && qint64(there.st_ino) == target.inode
             : !target.exists);
    if (!unchanged) {
        return QStringLiteral("\"%1\" was changed by someone else while it was being saved, so "
                              "it was left as it is.")
            .arg(target.name);
    }
    if (target.exists) {
        // The old owner and group where the user may give them; where the old group cannot be
        // kept, its members lose access rather than another group gaining it.
        mode_t mode = target.mode;
        if ((now.st_uid != uid_t(target.owner) || now.st_gid != gid_t(target.group)) &&
            ::fchown(fd, uid_t(target.owner), gid_t(target.group)) != 0 &&
            ::fchown(fd, uid_t(-1), gid_t(target.group)) != 0 &&
            now.st_gid != gid_t(target.group)) {
            mode &= ~mode_t(0070);
        }
        if (::fchmod(fd, mode) != 0 && !cannotChange(errno)) {
            return reason(errno, target);
        }
    }
    int error = writeAll(fd, bytes);
    if (error == 0) {
        error = syncToDisk(fd); // QSaveFile syncs too, but says nothing of a failure
    }
    return error == 0 ? QString() : reason(error, target);
}

QString commit(QSaveFile& file, const Target& target) {
    // A signal now would leave the new file under its temporary name beside the old one: it
    // waits the moment it takes for the new file to take the old one's place.
    bool committed = false;
    {
        const EndingSignalsHeld held;
        committed = file.commit();
        gSave.hasTemporary = false;
    }
    if (!committed) {
        return QStringLiteral("\"%1\" could not be replaced in the folder \"%2\" (%3), so it was "
                              "left as it is.")
            .arg(target.name, target.folder, file.errorString());
    }
    // The new name itself on the disk too, so that a power cut cannot bring back the old file.
    Descriptor folder(openFile(folderOf(target.path), O_RDONLY | O_DIRECTORY));
    if (folder.valid()) {
        ::fsync(folder.get());
    }
    return {};
}

} // namespace zelvorin::file_platform
