// Whose a file is, on Windows: the owner that the file's security descriptor names, against this
// program's user, or against the owner that its new files get (a member of the Administrators
// group running with their rights makes files that the group owns).
#include "ui/files/own_file.h"

#include <QDir>
#include <aclapi.h>
#include <string>
#include <vector>
#include <windows.h>

namespace zelvorin {

namespace {

// Whether `sid` is the user (TokenUser) or the new files' owner (TokenOwner) of this program.
bool isProgramsOwn(PSID sid) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return false;
    }
    bool own = false;
    for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
        DWORD size = 0;
        ::GetTokenInformation(token, kind, nullptr, 0, &size);
        std::vector<char> buffer(size);
        if (size == 0 || !::GetTokenInformation(token, kind, buffer.data(), size, &size)) {
            continue;
        }
        const PSID mine = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                            : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
        if (::EqualSid(mine, sid)) {
            own = true;
            break;
        }
    }
    ::CloseHandle(token);
    return own;
}

} // namespace

bool isOwnPlainFile(const QString& path) {
    std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // Not a folder, not a device, and not a link or a junction (which Windows would follow).
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))) {
        return false;
    }
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    const bool own = owner && isProgramsOwn(owner);
    ::LocalFree(descriptor);
    return own;
}

} // namespace zelvorin
