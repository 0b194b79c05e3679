// Reading and writing a whole file safely, for the saved readings, the PDF report and the
// settings. A read never blocks and takes only a plain file; a write either puts every byte in
// place or leaves the old file as it was, and says why it failed.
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

// Makes `bytes` the whole content of the file at `path` (a symbolic link is followed), or
// leaves the file as it was. The bytes go to a new file in the same folder, which replaces the
// old one only once every byte is on the disk. Where the folder admits no new file but the old
// file may be written, the file is written in place, and on a failure its old bytes are put
// back. A folder, a pipe or a device at `path` is not replaced, nor is a read-only file.
// Returns the empty text when the file was written, otherwise the reason, in a sentence for the
// user (the disk is full, the file size limit is reached, the folder is read-only ...).
QString writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace zelvorin
