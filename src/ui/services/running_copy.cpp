#include "ui/services/running_copy.h"

#include "ui/files/whole_file.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QVariantMap>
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

// The folder the lock goes in: the runtime folder, or else the cache folder (made if need be).
int openLockFolder() {
    int folder = openOwnFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (folder < 0) {
        const QString cache =
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (!cache.isEmpty() && QDir().mkpath(cache)) {
            folder = openOwnFolder(cache);
        }
    }
    return folder;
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

} // namespace

// The program's org.freedesktop.Application object on the session bus.
class ApplicationBusObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    ApplicationBusObject(std::function<void(const QString&)> open, std::function<void()> activate)
        : open_(std::move(open)), activate_(std::move(activate)) {}

public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData) {
        Q_UNUSED(platformData)
        activate_();
    }
    Q_SCRIPTABLE void Open(const QStringList& uris, const QVariantMap& platformData) {
        Q_UNUSED(platformData)
        for (const QString& uri : uris) {
            open_(pathFromUri(uri));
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
    std::function<void(const QString&)> open_;
    std::function<void()> activate_;
};

RunningCopy::RunningCopy() = default;

RunningCopy::~RunningCopy() {
    if (busObject_) {
        // The bus gives the name up when the program's connection closes, as it ends.
        QDBusConnection::sessionBus().unregisterObject(busPath());
    }
    if (lock_ >= 0) {
        ::close(lock_); // the claim ends with this copy
    }
}

bool RunningCopy::claim() {
    if (lock_ >= 0) {
        return true; // this copy holds the claim already
    }
    // Whatever a copy left in the file (nothing, if it was killed while making it) claims
    // nothing: the lock is taken at once, and of two copies started together exactly one gets
    // it. Only the user's own processes can open what lies in the user's own folder.
    const int folder = openLockFolder();
    if (folder < 0) {
        return true; // no lock is possible at all; that does not stop the program
    }
    const int fd = openLockTarget(folder);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    lock_ = fd;
    // Repair what the file says: it names the copy that holds it (for people; the lock itself
    // is what counts).
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
        ::ftruncate(fd, 0) == 0) {
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::pwrite(fd, pid.constData(), size_t(pid.size()), 0) < 0) {
            // the lock holds all the same
        }
    }
    return true;
}

bool RunningCopy::handOver(const QString& path) {
    if (!hasSessionBus()) {
        return false;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kDesktopId, busPath(), kBusInterface,
                                                       QStringLiteral("Open"));
    call << QStringList{uriFromPath(path)} << QVariantMap();
    // The copy that runs is asked, never a new one started by the bus.
    call.setAutoStartService(false);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const qint64 left = kHandOverWaitMs - waited.elapsed();
        if (left <= 0) {
            return false;
        }
        const QDBusMessage reply = bus.call(call, QDBus::Block, int(left));
        if (reply.type() == QDBusMessage::ReplyMessage) {
            return true;
        }
        // In the first moments of its start the running copy holds the lock but not yet the
        // name; any other error is final.
        if (reply.errorName() != QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") &&
            reply.errorName() != QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner")) {
            return false;
        }
        QThread::msleep(50);
    }
}

void RunningCopy::listen(std::function<void(const QString& path)> open,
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
    if (!bus.registerObject(busPath(), kBusInterface, object.get(),
                            QDBusConnection::ExportScriptableSlots)) {
        return;
    }
    // The name is asked for without waiting for the answer, so that a bus that is slow to
    // answer never holds up the windows. Not queued: when another process has it, nothing comes.
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << kDesktopId << uint(4); // DBUS_NAME_FLAG_DO_NOT_QUEUE
    bus.asyncCall(request);
    busObject_ = std::move(object);
}

QString pathFromUri(const QString& uri) {
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile()) {
        return uri;
    }
    // The path as the URI encodes it, decoded to bytes, so that a name that is not UTF-8 keeps
    // its bytes.
    return fileNameText(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString uriFromPath(const QString& path) {
    const QByteArray bytes = fileNameBytes(QFileInfo(path).absoluteFilePath());
    return QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/"));
}

} // namespace zelvorin

#include "running_copy.moc"
