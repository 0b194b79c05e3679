// The whole-file writer's platform part on Windows: what QSaveFile does not do there.
//
// QSaveFile on Windows (Qt 6.4) writes the new file under a name of its own beside the old one
// (the old name, a dot and six characters more), opened so that no other program may touch it,
// syncs it (FlushFileBuffers), closes it and puts it in the old one's place with MoveFileEx and
// MOVEFILE_REPLACE_EXISTING, which NTFS does at once: the old file or the new one, never half
// of either. Around it:
// - Names Windows refuses are refused before anything is written, each with its reason: the
//   characters < > : " / \ | ? * and control characters (a colon would name a hidden stream of
//   another file on NTFS), the names kept for devices (CON, PRN, AUX, NUL, COM1 to COM9, LPT1
//   to LPT9, with any extension: "NUL.zvn" is the device too), a name ending in a dot or a space
//   (which Windows drops from a name, so another file would be written; or, through "\\?\" as
//   Qt writes, keeps, making a file that most programs cannot open), and paths past MAX_PATH (Qt
//   would write them through "\\?\", but the other programs that open the file afterwards would
//   not). A "\\?\" path is taken as the plain path it spells, and a device's path ("\\.\") is
//   refused.
// - An old file that another program holds open without letting others replace it (a sharing
//   violation) is found before the new file is written, and again should the replacing fail,
//   and is told as such; a read-only file and a folder are told too. The old file is then left
//   as it is, and QSaveFile removes its new file.
// - A link or a junction in the old file's place or its folders is followed to the file it
//   names (MoveFileEx would replace the link itself), and an old file's name keeps its case
//   when it is saved under the same name in another case.
// - Errors that come late: the bytes are flushed to the disk before QSaveFile commits, and a
//   failure there (a full disk) fails the save.
// - Reasons in plain words: QSaveFile keeps only the system's text.
// - A console's control event (ending_signals.h) waits while a save runs, so the program ends
//   only once the save has finished or been undone; a program killed outright (TerminateProcess)
//   leaves QSaveFile's new file beside the old one, as on any file system with no nameless files.
// Not done here, for Windows has no such thing or keeps it itself: another user's links in a
// shared folder (making a link needs a privilege there), owners and groups (a new file takes
// the folder's inherited permissions, as any file made there does), writing in place where a
// folder admits no new file.
#include "ui/files/file_platform.h"

#include "ui/files/ending_signals.h"
#include "ui/files/whole_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <io.h>
#include <mutex>
#include <optional>
#include <string>
#include <windows.h>

namespace zelvorin::file_platform {

namespace {

// A handle from CreateFileW, closed when it goes.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) {
            ::CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// The system's own text for an error code, as Qt gives it.
QString systemText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD size = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text),
        0, nullptr);
    QString result = size ? QString::fromWCharArray(text, int(size)).trimmed() : QString();
    ::LocalFree(text);
    return result;
}

// The error codes that a save's reasons tell apart.
constexpr DWORD kKnownErrors[] = {ERROR_FILE_NOT_FOUND,
                                  ERROR_PATH_NOT_FOUND,
                                  ERROR_ACCESS_DENIED,
                                  ERROR_WRITE_PROTECT,
                                  ERROR_NOT_READY,
                                  ERROR_SHARING_VIOLATION,
                                  ERROR_LOCK_VIOLATION,
                                  ERROR_HANDLE_DISK_FULL,
                                  ERROR_DISK_FULL,
                                  ERROR_INVALID_NAME,
                                  ERROR_BAD_PATHNAME,
                                  ERROR_FILENAME_EXCED_RANGE,
                                  ERROR_DIRECTORY,
                                  ERROR_BAD_NETPATH,
                                  ERROR_BAD_NET_NAME,
                                  ERROR_NETNAME_DELETED,
                                  ERROR_USER_MAPPED_FILE,
                                  ERROR_FILE_TOO_LARGE,
                                  ERROR_CANT_RESOLVE_FILENAME};

// The error code behind a QSaveFile's failure: Qt keeps only its text, which is the system's
// text for that code (or, for the few codes that are also C library numbers, that library's).
DWORD errorCode(const QFileDevice& file, DWORD lastError) {
    const QString text = file.errorString().trimmed();
    const auto means = [&](DWORD error) {
        return systemText(error) == text || qt_error_string(int(error)).trimmed() == text;
    };
    if (lastError != ERROR_SUCCESS && means(lastError)) {
        return lastError;
    }
    for (const DWORD error : kKnownErrors) {
        if (means(error)) {
            return error;
        }
    }
    return lastError != ERROR_SUCCESS ? lastError : ERROR_GEN_FAILURE;
}

DWORD attributesOf(const QString& path) {
    return ::GetFileAttributesW(native(path).c_str());
}

bool isFolder(const QString& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A path without the "\\?\" that lets a path run past MAX_PATH, in Qt's separators.
QString withoutLongPrefix(QString path) {
    path = QDir::fromNativeSeparators(path);
    if (path.startsWith(QLatin1String("//?/UNC/"), Qt::CaseInsensitive)) {
        return QStringLiteral("//") + path.mid(8);
    }
    if (path.startsWith(QLatin1String("//?/"))) {
        return path.mid(4);
    }
    return path;
}

// Whether Windows keeps `name` for a device: CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9,
// in any case, with any extension and with spaces before it.
bool isDeviceName(const QString& name) {
    const QString base = name.section('.', 0, 0).trimmed().toUpper();
    static const QStringList kDevices = {QStringLiteral("CON"), QStringLiteral("PRN"),
                                         QStringLiteral("AUX"), QStringLiteral("NUL")};
    if (kDevices.contains(base)) {
        return true;
    }
    return base.size() == 4 &&
           (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))) &&
           base[3] >= '1' && base[3] <= '9';
}

const QString kRefusedCharacters = QStringLiteral("<>:\"/\\|?*");

// Why Windows would not take `name` for a file, or the empty text.
QString nameRefusal(const QString& name) {
    for (const QChar ch : name) {
        if (ch.unicode() < 0x20 || kRefusedCharacters.contains(ch)) {
            return QStringLiteral("Windows does not take the name \"%1\". Names may not hold any "
                                  "of these characters: \\ / : * ? \" < > |")
                .arg(name);
        }
    }
    if (isDeviceName(name)) {
        return QStringLiteral("Windows keeps the name \"%1\" for a device, whatever its "
                              "extension (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9). "
                              "Choose another name.")
            .arg(name);
    }
    if (name.endsWith('.') || name.endsWith(' ')) {
        return QStringLiteral("Windows does not take the name \"%1\": a name may not end in a "
                              "dot or a space.")
            .arg(name);
    }
    if (name.size() > 255) {
        return QStringLiteral("The name \"%1\" is too long.").arg(name);
    }
    return {};
}

// Paths past MAX_PATH, which Qt would write but other programs would not open.
QString pathRefusal(const Target& target) {
    if (target.qtPath.size() < MAX_PATH) {
        return {};
    }
    return QStringLiteral("The path of \"%1\" is %2 characters long, and Windows takes paths of "
                          "at most %3.")
        .arg(target.name)
        .arg(target.qtPath.size())
        .arg(MAX_PATH - 1);
}

QString openElsewhere(const Target& target) {
    return QStringLiteral("\"%1\" is open in another program, which keeps it from being "
                          "replaced, so it was left as it is. Close it there and save again.")
        .arg(target.name);
}

// Why a write failed, for the user.
QString reason(DWORD error, const Target& target) {
    const QString folder = QFileInfo(target.qtPath).path();
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return QStringLiteral("The disk is full.");
    case ERROR_FILE_TOO_LARGE:
        return QStringLiteral("The file would be larger than the disk allows.");
    case ERROR_WRITE_PROTECT:
        return QStringLiteral("The folder \"%1\" is on a disk that can only be read.")
            .arg(target.folder);
    case ERROR_NOT_READY:
        return QStringLiteral("The disk that holds the folder \"%1\" is not ready.")
            .arg(target.folder);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return openElsewhere(target);
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("You may not create files in the folder \"%1\".").arg(target.folder);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        if (isFolder(folder)) {
            return QStringLiteral("The disk that holds the folder \"%1\" does not take the name "
                                  "\"%2\".")
                .arg(target.folder, target.name);
        }
        return QStringLiteral("The folder \"%1\" does not exist.").arg(target.folder);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
        return QStringLiteral("The disk that holds the folder \"%1\" does not take the name "
                              "\"%2\".")
            .arg(target.folder, target.name);
    case ERROR_FILENAME_EXCED_RANGE:
        return QStringLiteral("The name \"%1\" is too long.").arg(target.name);
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NETNAME_DELETED:
        return QStringLiteral("The network folder \"%1\" cannot be reached.").arg(target.folder);
    case ERROR_CANT_RESOLVE_FILENAME:
        return QStringLiteral("The links to the file lead round in a circle.");
    default: {
        const QString text = systemText(error);
        return text.isEmpty() ? QStringLiteral("Windows reported error %1.").arg(error) : text;
    }
    }
}

// The path the system opened for `handle`, links and junctions followed, the names in the case
// they have on the disk; empty where it cannot say.
QString finalPath(HANDLE handle) {
    std::wstring buffer(MAX_PATH + 8, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD size = ::GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (size == 0) {
            return {};
        }
        if (size < buffer.size()) {
            return withoutLongPrefix(QString::fromWCharArray(buffer.data(), int(size)));
        }
        buffer.resize(size + 1);
    }
    return {};
}

void setNames(Target& target, const QString& path) {
    const QFileInfo info(path);
    target.qtPath = path;
    target.path = path.toUtf8();
    target.name = info.fileName();
    target.folder = QDir::toNativeSeparators(info.path());
}

} // namespace

std::optional<QByteArray> readPlainFile(const QByteArray& path, qint64 maxBytes, bool* missing) {
    if (missing) {
        *missing = false;
    }
    const QString text = fileNameText(path);
    // A device's name would open the device (CON waits for the console's keyboard).
    if (isDeviceName(QFileInfo(withoutLongPrefix(text)).fileName())) {
        return std::nullopt;
    }
    // Sharing everything, so that no other program is kept from the file meanwhile; an open
    // that another program's share mode refuses fails at once rather than waiting.
    Handle file(::CreateFileW(native(text).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (missing) {
            *missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        }
        return std::nullopt;
    }
    // What was opened, not what the path named a moment before: a pipe or a device would wait.
    LARGE_INTEGER size{};
    if (::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(file.get(), &size) ||
        size.QuadPart > maxBytes) {
        return std::nullopt;
    }
    QByteArray bytes;
    char chunk[16384];
    for (;;) {
        DWORD count = 0;
        if (!::ReadFile(file.get(), chunk, sizeof chunk, &count, nullptr)) {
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

QString prepareSave(const QByteArray& path, Target& target) {
    QString plain = withoutLongPrefix(fileNameText(path));
    if (plain.startsWith(QLatin1String("//./")) || plain.startsWith(QLatin1String("//?/"))) {
        return QStringLiteral("\"%1\" names a device, not a file.")
            .arg(QDir::toNativeSeparators(plain));
    }
    setNames(target, QDir::cleanPath(QFileInfo(plain).absoluteFilePath()));
    if (const QString refusal = nameRefusal(target.name); !refusal.isEmpty()) {
        return refusal;
    }
    if (const QString refusal = pathRefusal(target); !refusal.isEmpty()) {
        return refusal;
    }

    // The old file, opened as MoveFileEx will need it (to be removed), while letting every other
    // program go on: another program that holds it open without allowing that refuses this now.
    const std::wstring name = native(target.qtPath);
    Handle old(::CreateFileW(name.c_str(), DELETE | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    DWORD error = old.valid() ? ERROR_SUCCESS : ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
        target.exists = true;
        return openElsewhere(target);
    }
    std::optional<Handle> looked;
    if (error == ERROR_ACCESS_DENIED) { // no right to remove it: look at it at least
        looked.emplace(::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        error = looked->valid() ? ERROR_SUCCESS : ::GetLastError();
    }
    const HANDLE handle = looked ? looked->get() : old.get();
    target.exists = error == ERROR_SUCCESS;
    if (!target.exists) {
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            return reason(error, target);
        }
        const QString folder = QFileInfo(target.qtPath).path();
        const DWORD attributes = attributesOf(folder);
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return reason(ERROR_PATH_NOT_FOUND, target);
        }
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return QStringLiteral("\"%1\" is not a folder.").arg(target.folder);
        }
    } else {
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileType(handle) != FILE_TYPE_DISK ||
            !::GetFileInformationByHandle(handle, &info)) {
            return QStringLiteral("\"%1\" is not a plain file, so it was left as it is.")
                .arg(target.name);
        }
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            return QStringLiteral("\"%1\" is a folder.").arg(target.name);
        }
        if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
            return QStringLiteral("\"%1\" is read-only, so it was left as it is.").arg(target.name);
        }
        // The file itself rather than a link to it, under the name it has.
        if (const QString final = finalPath(handle); !final.isEmpty()) {
            setNames(target, final);
            return pathRefusal(target);
        }
    }
    return {};
}

namespace {
std::mutex gOneAtATime;
std::optional<EndingSignalsHeld> gHolding; // the console's control events, while a save runs
} // namespace

// One save at a time, as on Linux; a second one at the same moment is refused rather than kept
// waiting. A console's control event waits for the save (ending_signals.h).
SaveGuard::SaveGuard() : owned_(gOneAtATime.try_lock()) {
    if (owned_) {
        gHolding.emplace();
    }
}

SaveGuard::~SaveGuard() {
    if (owned_) {
        gHolding.reset();
        gOneAtATime.unlock();
    }
}

QString openFailed(const QSaveFile& file, const Target& target, const QByteArray&) {
    return reason(errorCode(file, ::GetLastError()), target);
}

QString writeNewFile(QSaveFile& file, const Target& target, const QByteArray& bytes) {
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        return reason(errorCode(file, ::GetLastError()), target);
    }
    // QSaveFile flushes too when it commits, but goes on whatever that says.
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
    if (handle != INVALID_HANDLE_VALUE && !::FlushFileBuffers(handle)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_INVALID_FUNCTION && error != ERROR_NOT_SUPPORTED) {
            return reason(error, target);
        }
    }
    return {};
}

QString commit(QSaveFile& file, const Target& target) {
    if (file.commit()) {
        return {};
    }
    const DWORD error = errorCode(file, ::GetLastError());
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
        error == ERROR_USER_MAPPED_FILE) {
        return openElsewhere(target); // opened by another program since it was looked at
    }
    if (error == ERROR_ACCESS_DENIED && target.exists) {
        return QStringLiteral("\"%1\" could not be replaced, so it was left as it is: another "
                              "program may hold it open, or you may not change it.")
            .arg(target.name);
    }
    return QStringLiteral("\"%1\" could not be replaced in the folder \"%2\" (%3), so it was left "
                          "as it is.")
        .arg(target.name, target.folder, file.errorString());
}

} // namespace zelvorin::file_platform
