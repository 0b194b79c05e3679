// What the whole-file writer (whole_file.cpp) needs of the platform beyond QSaveFile: one
// implementation a platform, file_platform_posix.cpp for Linux and file_platform_windows.cpp for
// Windows (which fills owner, group, inode and mode with nothing). Only whole_file.cpp includes it.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QSaveFile;

namespace zelvorin::file_platform {

// Where a save goes once the links to it were followed, and what stood there.
struct Target {
    QByteArray path; // absolute, and no link left in it
    QString qtPath;  // the same path as QSaveFile takes it
    QString name;    // the file's name and its folder, for the user
    QString folder;
    bool exists = false;
    qint64 owner = -1; // the old file's, where it exists
    qint64 group = -1;
    qint64 inode = -1;
    quint32 mode = 0;
};

// The bytes of the plain file at `path`, opened without waiting (see readWholeFile).
std::optional<QByteArray> readPlainFile(const QByteArray& path, qint64 maxBytes, bool* missing);

// Follows the links to `path` and fills `target`. The empty text when the save may go on,
// otherwise why not: another user's link, a folder, a pipe, a read-only file ...
QString prepareSave(const QByteArray& path, Target& target);

// While it lives, a save runs: one at a time, and undone by a signal that ends the program.
class SaveGuard {
public:
    SaveGuard();
    ~SaveGuard();
    SaveGuard(const SaveGuard&) = delete;
    SaveGuard& operator=(const SaveGuard&) = delete;
    // False when another thread is saving at this moment.
    bool owned() const { return owned_; }

private:
    bool owned_ = false;
};

// Why QSaveFile could not open its new file; where the folder admits no new file but the old
// file may be written, the file is written in place instead, and the empty text says it was.
QString openFailed(const QSaveFile& file, const Target& target, const QByteArray& bytes);

// Gives QSaveFile's new file `file` the old file's owner, group and permissions as far as the
// file system lets them change, and writes `bytes` to the disk. The empty text, or the reason.
QString writeNewFile(QSaveFile& file, const Target& target, const QByteArray& bytes);

// Commits `file` with the ending signals held back until the new file has taken its place:
// the empty text, or the reason it did not.
QString commit(QSaveFile& file, const Target& target);

} // namespace zelvorin::file_platform
