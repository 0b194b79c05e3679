/*
 * Converts file names between Qt text and system bytes, keeping each non-UTF-8 byte as a lone
 * surrogate in U+DC80..U+DCFF so that a name survives both ways, and hands reads and saves to
 * file_platform as those bytes. A save goes in a fixed order: prepareSave checks the target, a
 * SaveGuard admits the save, QSaveFile opens, writeNewFile fills it, and commit puts it in place.
 * Any non-empty text stops the save and becomes its reason.
 */
#include "ui/files/whole_file.h"

#include "ui/files/file_platform.h"

#include <QSaveFile>

namespace zelvorin {

QByteArray fileNameBytes(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        char32_t code = unit;
        // A valid pair joins into one code point and consumes both units; e.g. D83D DE00 is
        // U+1F600 and leaves as F0 9F 98 80.
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(unit, name[++i].unicode());
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            // Only U+DC80..U+DCFF maps back to a raw byte, 0x80..0xFF; U+DCA9, say, becomes the
            // byte 0xA9.
            bytes.append(char(unit - 0xDC00)); // a byte that was not UTF-8
            continue;
        } else if (QChar::isSurrogate(unit)) {
            // Any other lone surrogate has no UTF-8 form and becomes U+FFFD, so such a name does
            // not round-trip.
            code = 0xFFFD;
        }
        // One to four bytes by range; e.g. U+00E9 gives C3 A9.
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
        // Lead bytes 80..BF and F8..FF leave length at 0 and so fall to the byte-keeping branch
        // below.
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, least = 0x10000;
        }
        // A sequence cut off by the end of the bytes is invalid; only its lead byte is kept, and
        // decoding goes on at the next byte.
        bool valid = length > 0 && i + length <= bytes.size();
        for (int k = 1; valid && k < length; ++k) {
            valid = (byteAt(i + k) & 0xC0) == 0x80;
            code = (code << 6) | (byteAt(i + k) & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8 either.
        valid = valid && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            // The lead is 0x80 or more here, so this lands in U+DC80..U+DCFF, the range
            // fileNameBytes turns back into bytes; a lone 0xE9 becomes U+DCE9.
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
    // The path goes as its system bytes, so a name holding undecodable bytes still reaches the
    // same file.
    return file_platform::readPlainFile(fileNameBytes(path), maxBytes, missing);
}

QString writeWholeFile(const QString& path, const QByteArray& bytes) {
    file_platform::Target target;
    if (const QString refusal = file_platform::prepareSave(fileNameBytes(path), target);
        !refusal.isEmpty()) {
        return refusal;
    }
    // The guard lives until return, covering opening, writing and committing.
    const file_platform::SaveGuard guard;
    if (!guard.owned()) {
        return QStringLiteral("Another file is being saved at this moment.");
    }
    // QSaveFile writes a new file beside the old one (nameless until it is complete, where the
    // system allows), gives it the old file's permissions and puts it in the old one's place.
    QSaveFile file(target.qtPath);
    if (!file.open(QIODevice::WriteOnly)) {
        return file_platform::openFailed(file, target, bytes);
    }
    if (const QString failure = file_platform::writeNewFile(file, target, bytes);
        !failure.isEmpty()) {
        // Cancelling keeps QSaveFile from putting the new file in place, so the old file stays as
        // it was.
        file.cancelWriting();
        return failure;
    }
    return file_platform::commit(file, target);
}

} // namespace zelvorin
