// Reading and writing a whole file safely, for the saved readings, the PDF report and the
// settings. A read never blocks and takes only a plain file; a write either puts every byte in
// place or leaves the old file as it was, says why it failed, and leaves nothing behind even
// when the program is ended in the middle of it.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zelvorin {

// The bytes of the plain file at `path`, or nothing when there is none, when what the path
// names is no plain file (a folder, a pipe, a device: checked on what was opened, which is
// opened without waiting), when it cannot be read, or when it holds more than `maxBytes`.
// `missing`, when given, tells whether nothing at all was found at the path.
std::optional<QByteArray> readWholeFile(const QString& path, qint64 maxBytes,
                                        bool* missing = nullptr);

// Makes `bytes` the whole content of the file at `path`, or leaves the file as it was.
//
// A symbolic link is followed where the system itself would follow it: a link of the user's
// own, or one in a folder that not everybody may write to (or whose owner made the link).
// Another user's link in a shared folder such as /tmp is refused, so that nobody can lead a
// save onto the user's own files.
//
// The bytes go to a new file in the same folder, which replaces the old one only once every
// byte is on the disk; it keeps the old file's group and permissions, and where the group
// cannot be kept its members get no access rather than another group gaining it. Where the
// folder admits no new file but the old file may be written, the file is written in place,
// and only when its old bytes could be kept first to be put back on a failure. A folder, a
// pipe or a device at `path` is not replaced, nor is a read-only file.
//
// While the bytes are written, SIGTERM, SIGHUP and SIGINT (where they would end the program)
// first undo the write, then end the program as they would have. A save that another thread
// starts while one runs is refused at once.
//
// Returns the empty text when the file was written, otherwise the reason, in a sentence for the
// user (the disk is full, the file size limit is reached, the folder is read-only ...).
QString writeWholeFile(const QString& path, const QByteArray& bytes);

// A file name's bytes as the system knows them, and the name as text. A name whose bytes are
// not UTF-8 keeps them: each such byte stands in the text as one of the code points U+DC80 to
// U+DCFF, which no UTF-8 decodes to, so that the text names the same file again. Qt's own
// QFile::encodeName() would turn such a byte into U+FFFD for good.
QByteArray fileNameBytes(const QString& name);
QString fileNameText(const QByteArray& bytes);

} // namespace zelvorin
