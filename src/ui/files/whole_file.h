// Reading and writing a whole file safely, for the saved readings, the PDF report and the
// settings. A read never blocks and takes only a plain file; a write either puts every byte in
// place or leaves the old file as it was, says why it failed, and leaves nothing behind when a
// signal ends the program in the middle of it (SIGKILL, which nothing catches, leaves the new
// file beside the old one where the system makes no nameless file).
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
// QSaveFile does the core: a new file beside the old one (nameless until complete, where the
// system allows), the old file's permissions, the bytes synced, then the new file in the old
// one's place. Around it, only what QSaveFile lacks (file_platform.h, one file a platform):
// - Links: QSaveFile follows every link, even another user's in a shared folder such as /tmp
//   (where the kernel, with fs.protected_symlinks on, would not open it either), so that user
//   could lead a save onto the user's own files. Every link in the path, the folders' included,
//   is checked before QSaveFile sees it, and another user's link in a shared folder is refused
//   unless the folder's owner made it.
// - Owner and group: QSaveFile keeps only the permissions. The new file keeps the old file's
//   group where the user may give it; where not, its members get no access rather than another
//   group gaining it. A file system that cannot change owners or modes (FAT) keeps what it gives.
// - Errors that come late: QSaveFile ignores what the sync before the replacing reports (a
//   full disk or a failing one, found only then); here it fails the save.
// - What is not a plain file is never replaced: QSaveFile would put a file in a pipe's or a
//   device's place. Nor is a read-only file, nor another user's in a shared folder.
// - A folder that admits no new file, when the old file may be written: QSaveFile's own way
//   round it (setDirectWriteFallback) cuts the old file short before writing, so a failure
//   loses both. Here the old bytes are kept first and put back on a failure (the file opened
//   without waiting, never through a link), and nothing is written when they cannot be kept.
// - Signals: where the new file has a name from the start (FAT, exFAT, NFS make no nameless
//   file), SIGTERM, SIGHUP and SIGINT (where they would end the program) first remove it, and
//   in place they first put the old bytes back; then the program ends as they would have
//   ended it. While the new file takes the old one's place they wait the moment that takes, so
//   neither a half-done replacement nor a leftover remains. A save that another thread starts
//   while one runs is refused at once.
// - Reasons in plain words: QSaveFile keeps only the system's text. A file system that refuses
//   the name itself (exFAT and FAT refuse : ? " | and say ENOENT or EPERM) is told apart from a
//   missing folder or a folder the user may not write.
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
