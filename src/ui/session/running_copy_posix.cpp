#include "ui/session/running_copy.h"

#include "ui/files/whole_file.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvorin {

namespace {

const QString kBusInterface = QStringLiteral("org.freedesktop.Application");

// The object path the desktop derives from the name: dots become slashes.
QString busPath() {
    return '/' + QString(kDesktopId).replace('.', '/').replace('-', '_');
}

// The folder at `path` opened, if only this user can make files in it: it is the user's own
// and neither the group nor others may write in it (a link is not followed). -1 otherwise.
int openOwnFolder(const QString& path) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        return -1;
    }
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat folder {};
    if (fd >= 0 && (::fstat(fd, &folder) != 0 || folder.st_uid != ::geteuid() ||
                    (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The folders the lock is taken in, opened (a folder that may hold no lock is left out): the
// runtime folder when the variable names one of the user's own, and the cache folder (made if
// need be) in any case,
// so that copies started with and without the variable meet there. The cache folder comes last:
// a copy that holds its lock has taken every other one before it. The same folder twice (a cache
// folder set to the runtime folder) counts once, or the copy would find its own lock held.
std::vector<int> openLockFolders() {
    std::vector<int> folders;
    const int runtime = openOwnFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (runtime >= 0) {
        folders.push_back(runtime);
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const int cacheFolder = !cache.isEmpty() && QDir().mkpath(cache) ? openOwnFolder(cache) : -1;
    struct stat first {};
    struct stat second {};
    if (cacheFolder >= 0 && runtime >= 0 && ::fstat(runtime, &first) == 0 &&
        ::fstat(cacheFolder, &second) == 0 && first.st_dev == second.st_dev &&
        first.st_ino == second.st_ino) {
        ::close(cacheFolder);
    } else if (cacheFolder >= 0) {
        folders.push_back(cacheFolder);
    }
    return folders;
}

// What the lock is taken on, in the user's own `folder` (which it takes over): the lock file,
// made if need be; whatever the user left in its place (a folder, a read-only file, a pipe); or,
// where nothing of the user's can be opened there (a link, something another user owns), the
// folder itself.
int openLockTarget(int folder) {
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = ::openat(folder, "zelvorin.lock", O_RDWR | O_CREAT | flags, 0600);
    if (fd < 0) {
        fd = ::openat(folder, "zelvorin.lock", O_RDONLY | flags);
    }
    struct stat opened {};
    if (fd >= 0 && (::fstat(fd, &opened) != 0 || opened.st_uid != ::geteuid())) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        return folder;
    }
    ::close(folder);
    return fd;
}

// Whether the desktop runs a session bus. Without an address, the bus library would start one of
// its own ("autolaunch"), which would outlive the program and serve no one else.
bool hasSessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

// Whether process `pid` holds an flock on the file (or folder) with this device and inode: one of
// its open files is that one, and the kernel lists a lock on it. The lock file alone would not
// do, for a copy may hold its lock on a folder or a pipe that names no one.
bool holdsLock(quint64 pid, quint64 device, quint64 inode) {
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    const QStringList entries =
        QDir(fds).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        struct stat opened {};
        if (::stat(QFile::encodeName(fds + '/' + entry).constData(), &opened) != 0 ||
            quint64(opened.st_dev) != device || quint64(opened.st_ino) != inode) {
            continue;
        }
        QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(entry));
        if (info.open(QIODevice::ReadOnly) && info.readAll().contains("FLOCK")) {
            return true;
        }
    }
    return false;
}

// A call to the bus itself, answered within `ms`.
QDBusMessage askBus(QDBusConnection& bus, const QString& method, const QString& name, int ms) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), method);
    call << name;
    return bus.call(call, QDBus::Block, ms);
}

} // namespace

// The program's org.freedesktop.Application object on the session bus.
class ApplicationBusObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    ApplicationBusObject(std::function<void(const HandOver&)> open, std::function<void()> activate)
        : open_(std::move(open)), activate_(std::move(activate)) {}

public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData) {
        Q_UNUSED(platformData)
        activate_();
    }
    // Of many files at once, only the last that may be opened is handed on: the program shows
    // one reading at a time.
    Q_SCRIPTABLE void Open(const QStringList& uris, const QVariantMap& platformData) {
        Q_UNUSED(platformData)
        HandOver handOver;
        for (const QString& uri : uris) {
            const QString path = pathFromUri(uri);
            handOver.refused = handOver.refused || path.isEmpty();
            handOver.path = path.isEmpty() ? handOver.path : path;
        }
        if (!uris.isEmpty()) {
            open_(handOver);
        }
    }
    // The program has no actions of its own to offer.
    Q_SCRIPTABLE void ActivateAction(const QString& name, const QVariantList& parameter,
                                     const QVariantMap& platformData) {
        Q_UNUSED(name)
        Q_UNUSED(parameter)
        Q_UNUSED(platformData)
    }

private:
    std::function<void(const HandOver&)> open_;
    std::function<void()> activate_;
};

RunningCopy::RunningCopy() = default;

RunningCopy::~RunningCopy() {
    if (busObject_) {
        // The bus gives the name up when the program's connection closes, as it ends.
        QDBusConnection::sessionBus().unregisterObject(busPath());
    }
    for (const int fd : locks_) {
        ::close(fd); // the claim ends with this copy
    }
}

bool RunningCopy::claim() {
    if (!locks_.empty()) {
        return true; // this copy holds the claim already
    }
    // Whatever a copy left in the file (nothing, if it was killed while making it) claims
    // nothing: the lock is taken at once, and of two copies started together exactly one gets
    // it. Only the user's own processes can open what lies in the user's own folder.
    bool refused = false;
    for (const int folder : openLockFolders()) {
        if (refused) {
            ::close(folder);
            continue;
        }
        const int fd = openLockTarget(folder);
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            locks_.push_back(fd);
            continue;
        }
        // Another copy holds it: noted, for a hand-over to that copy. A place that takes no
        // lock at all counts for nothing, and the others still count.
        struct stat held {};
        if (errno == EWOULDBLOCK && ::fstat(fd, &held) == 0) {
            refused = true;
            heldDevice_ = quint64(held.st_dev);
            heldInode_ = quint64(held.st_ino);
        }
        ::close(fd);
    }
    if (refused) {
        for (const int taken : locks_) {
            ::close(taken);
        }
        locks_.clear();
        return false;
    }
    // Repair what each file says: it names the copy that holds it (for people; the lock itself
    // is what counts).
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    for (const int fd : locks_) {
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
            ::ftruncate(fd, 0) == 0) {
            if (::pwrite(fd, pid.constData(), size_t(pid.size()), 0) < 0) {
                // the lock holds all the same
            }
        }
    }
    return true; // also when no lock is possible at all; that does not stop the program
}

bool RunningCopy::handOver(const QString& path) {
    if (heldInode_ == 0 || !hasSessionBus()) {
        return false;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    const QString noOwner = QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const qint64 left = kHandOverWaitMs - waited.elapsed();
        if (left <= 0) {
            return false;
        }
        // The file goes to the process that owns the name, by its own address on the bus, and
        // only when it is the one that holds the lock: any other process may have taken the
        // name first. In the first moments of its start the running copy holds the lock but
        // not yet the name, and a copy that has just ended may own it a moment longer.
        const QDBusMessage owner =
            askBus(bus, QStringLiteral("GetNameOwner"), kDesktopId, int(left));
        if (owner.type() != QDBusMessage::ReplyMessage) {
            if (owner.errorName() != noOwner) {
                return false;
            }
            QThread::msleep(50);
            continue;
        }
        const QString address = owner.arguments().value(0).toString();
        const QDBusMessage pid =
            askBus(bus, QStringLiteral("GetConnectionUnixProcessID"), address,
                   int(std::max<qint64>(1, kHandOverWaitMs - waited.elapsed())));
        if (pid.type() != QDBusMessage::ReplyMessage ||
            !holdsLock(pid.arguments().value(0).toULongLong(), heldDevice_, heldInode_)) {
            QThread::msleep(50);
            continue;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(address, busPath(), kBusInterface,
                                                           QStringLiteral("Open"));
        call << QStringList{uriFromPath(path)} << QVariantMap();
        call.setAutoStartService(false); // the copy that runs is asked, never a new one
        const qint64 rest = kHandOverWaitMs - waited.elapsed();
        return rest > 0 &&
               bus.call(call, QDBus::Block, int(rest)).type() == QDBusMessage::ReplyMessage;
    }
}

void RunningCopy::listen(std::function<void(const HandOver& handOver)> open,
                         std::function<void()> activate) {
    if (busObject_ || !hasSessionBus()) {
        return;
    }
    // Connecting waits for the bus's greeting: libdbus's default of 25 s at most, a moment on
    // any bus that works.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    auto object = std::make_unique<ApplicationBusObject>(std::move(open), std::move(activate));
    // Answering from before the name is this copy's: a start with a file asks whoever owns the
    // name, and would find nothing to answer in the moment after the name came.
    if (!bus.registerObject(busPath(), kBusInterface, object.get(),
                            QDBusConnection::ExportScriptableSlots)) {
        return;
    }
    // The name is asked for without waiting for the answer, so that a bus that is slow to
    // answer never holds up the windows. Not queued: when another process has it, this copy
    // stops answering once the bus says so.
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << kDesktopId << uint(4); // DBUS_NAME_FLAG_DO_NOT_QUEUE
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(request), object.get());
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, object.get(),
                     [this](QDBusPendingCallWatcher* watcher) {
                         watcher->deleteLater();
                         const QDBusPendingReply<uint> reply = *watcher;
                         // DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER, or _ALREADY_OWNER
                         if (reply.isError() || (reply.value() != 1 && reply.value() != 4)) {
                             stopListening();
                         }
                     });
    busObject_ = std::move(object);
}

void RunningCopy::stopListening() {
    if (busObject_) {
        QDBusConnection::sessionBus().unregisterObject(busPath());
        // Not from inside its own answer: the watcher that calls this belongs to it.
        busObject_.release()->deleteLater();
    }
}

QString pathFromUri(const QString& uri) {
    const QUrl url(uri, QUrl::StrictMode);
    const QString host = url.host();
    if (!url.isValid() || !url.isLocalFile() ||
        !(host.isEmpty() || host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
          host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0)) {
        return {};
    }
    // The path as the URI encodes it, decoded to bytes, so that a name that is not UTF-8 keeps
    // its bytes. A NUL would end the name where open() reads it.
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!bytes.startsWith('/') || bytes.contains('\0')) {
        return {};
    }
    return fileNameText(bytes);
}

QString uriFromPath(const QString& path) {
    const QByteArray bytes = fileNameBytes(QFileInfo(path).absoluteFilePath());
    return QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/"));
}

} // namespace zelvorin

#include "running_copy_posix.moc"
