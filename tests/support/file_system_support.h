// What the file-system tests share: a snapshot of a folder's files, a small tmpfs of the
// test's own, and a disk filled to the last byte.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvorin::testing {

// A complete PDF, as the report makes it.
inline bool isPdf(const QByteArray& bytes) {
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF") && bytes.size() > 1000;
}

// Every entry under `root`: a regular file by its bytes, anything else by its kind.
inline QMap<QString, QByteArray> snapshot(const QString& root) {
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info {};
        if (lstat(QFile::encodeName(path).constData(), &info) != 0) {
            continue;
        }
        QByteArray what;
        if (S_ISDIR(info.st_mode)) {
            what = "<folder>";
        } else if (S_ISFIFO(info.st_mode)) {
            what = "<pipe>";
        } else if (S_ISLNK(info.st_mode)) {
            what = "<link>";
        } else if (S_ISREG(info.st_mode)) {
            QFile file(path);
            what = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        } else {
            what = "<other>";
        }
        entries.insert(QDir(root).relativeFilePath(path), what);
    }
    return entries;
}

inline QString describe(const QMap<QString, QByteArray>& entries) {
    QStringList lines;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        lines << it.key() + ": " +
                     (it.value().size() > 40 ? QStringLiteral("%1 bytes").arg(it.value().size())
                                             : QString::fromLatin1(it.value().toPercentEncoding()));
    }
    return lines.join("; ");
}

// Gives this process a mount namespace of its own, before any thread starts: its mounts are seen
// only by it and its children, and vanish when it ends, however it ends. False when not root.
inline bool enterOwnMountNamespace() {
    return geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
           ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

inline bool mountTmpfs(const QString& at, const char* options) {
    return ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                   options) == 0;
}

inline bool remountReadOnly(const QString& at) {
    return ::mount(nullptr, QFile::encodeName(at).constData(), nullptr,
                   MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

// Fills the file system of `folder` to the last byte with a file of its own.
inline bool fillDisk(const QString& folder) {
    QFile filler(folder + "/filler");
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return false;
    }
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    while (filler.write("f", 1) == 1) {
    }
    return true;
}

} // namespace zelvorin::testing
