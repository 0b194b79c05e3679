#include "ui/session/running_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <optional>
#include <windows.h>

// The lock is a file in the user's local application-data folder, opened for writing with no
// one else allowed to write: a second copy's open fails with a sharing violation while the first
// runs, and Windows closes the file however the first ends. Others may read it: it holds the
// number of the process that runs.
//
// The hand-over goes to a message-only window of the running copy's (seen only on the user's
// own desktop), as a WM_COPYDATA message that names the file; the window answers it within
// kHandOverWaitMs or the start gives up. The build of Qt for Windows has no network module, so
// no QLocalServer.

namespace zelvorin {

namespace {

const wchar_t kWindowClass[] = L"ZelvorinRunningCopy";

// What a WM_COPYDATA message to the window asks.
enum : ULONG_PTR { kOpenFile = 1, kActivate = 2 };

QString lockFilePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder + QStringLiteral("/Zelvorin"))) {
        return {};
    }
    return QDir::toNativeSeparators(folder + QStringLiteral("/Zelvorin/zelvorin.lock"));
}

// The process the lock file names, or 0 while it names none (its copy is just starting).
DWORD processNamedIn(const QString& lockFile) {
    const HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(lockFile.utf16()), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    char text[32] = {};
    DWORD read = 0;
    const bool ok = ReadFile(file, text, sizeof text - 1, &read, nullptr) != 0;
    CloseHandle(file);
    bool number = false;
    const DWORD process = ok ? QByteArray(text, int(read)).trimmed().toULong(&number) : 0;
    return number ? process : 0;
}

// The running copy's window that process `process` made, or none.
HWND windowOf(DWORD process) {
    HWND window = nullptr;
    while ((window = FindWindowExW(HWND_MESSAGE, window, kWindowClass, nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == process) {
            return window;
        }
    }
    return nullptr;
}

// A path of this computer's that names a file from its root: a drive's ("C:\a.zvn") or a
// share's ("\\server\share\a.zvn"); not one relative to a folder or a drive's current folder,
// and none of the system's device paths ("\\.\", "\\?\").
bool isLocalAbsolutePath(const QString& path) {
    if (path.contains(QChar(0)) || path.startsWith(QStringLiteral("\\\\.\\")) ||
        path.startsWith(QStringLiteral("\\\\?\\"))) {
        return false;
    }
    const bool drive = path.size() > 3 && path[0].isLetter() && path[1] == ':' &&
                       (path[2] == '\\' || path[2] == '/');
    const bool share =
        path.size() > 2 && path.startsWith(QStringLiteral("\\\\")) && path[2] != '\\';
    return drive || share;
}

// What the window hands on, from the event loop.
struct Listener {
    std::function<void(const HandOver&)> open;
    std::function<void()> activate;
};

Listener* listenerOf(HWND window) {
    return reinterpret_cast<Listener*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COPYDATA) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!listenerOf(window) || !data ||
        (data->dwData != kActivate &&
         (data->dwData != kOpenFile || data->cbData % sizeof(wchar_t) != 0))) {
        return FALSE;
    }
    std::optional<HandOver> handOver;
    if (data->dwData == kOpenFile) {
        const QString path = QString::fromWCharArray(static_cast<const wchar_t*>(data->lpData),
                                                     qsizetype(data->cbData / sizeof(wchar_t)));
        const bool local = isLocalAbsolutePath(path);
        handOver = HandOver{local ? path : QString(), !local};
    }
    // Never inside the message: the start that sent it waits for its answer. By the time the
    // event loop comes to it, the window may have gone with its copy.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [window, handOver] {
            Listener* listener = IsWindow(window) ? listenerOf(window) : nullptr;
            if (listener && handOver) {
                listener->open(*handOver);
            } else if (listener) {
                listener->activate();
            }
        },
        Qt::QueuedConnection);
    return TRUE;
}

} // namespace

RunningCopy::RunningCopy() = default;

RunningCopy::~RunningCopy() {
    if (window_) {
        const HWND window = static_cast<HWND>(window_);
        delete listenerOf(window);
        DestroyWindow(window);
    }
    if (lock_) {
        CloseHandle(lock_); // the claim ends with this copy
    }
}

bool RunningCopy::claim() {
    if (lock_) {
        return true; // this copy holds the claim already
    }
    const QString path = lockFilePath();
    if (path.isEmpty()) {
        return true; // no lock is possible; that does not stop the program
    }
    const HANDLE file =
        CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        held_ = GetLastError() == ERROR_SHARING_VIOLATION;
        return !held_; // a place that takes no lock at all counts for nothing
    }
    lock_ = file;
    // It names the copy that holds it, for a hand-over to check.
    const QByteArray process = QByteArray::number(quint64(GetCurrentProcessId())) + "\r\n";
    DWORD written = 0;
    if (SetEndOfFile(file)) {
        WriteFile(file, process.constData(), DWORD(process.size()), &written, nullptr);
    }
    return true;
}

bool RunningCopy::handOver(const QString& path) {
    if (!held_) {
        return false;
    }
    const QString lockFile = lockFilePath();
    const std::wstring name =
        QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
    COPYDATASTRUCT data{};
    data.dwData = kOpenFile;
    data.cbData = DWORD((name.size()) * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(name.data());
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const qint64 left = kHandOverWaitMs - waited.elapsed();
        if (left <= 0) {
            return false;
        }
        // The file goes only to a window of the process that the lock names: any other process
        // may have made a window of that class. In the first moments of its start the running
        // copy holds the lock but has no window yet.
        const DWORD process = processNamedIn(lockFile);
        const HWND window = process ? windowOf(process) : nullptr;
        if (!window) {
            QThread::msleep(50);
            continue;
        }
        // The copy that opens the file may then come to the front.
        AllowSetForegroundWindow(process);
        DWORD_PTR answer = FALSE;
        return SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                   SMTO_ABORTIFHUNG, UINT(left), &answer) != 0 &&
               answer == TRUE;
    }
}

void RunningCopy::listen(std::function<void(const HandOver& handOver)> open,
                         std::function<void()> activate) {
    if (window_) {
        return;
    }
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    // A second registration (a second RunningCopy in one process) fails harmlessly.
    RegisterClassExW(&windowClass);
    const HWND window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        instance, nullptr);
    if (!window) {
        return;
    }
    SetWindowLongPtrW(
        window, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(new Listener{std::move(open), std::move(activate)}));
    window_ = window;
}

QString pathFromUri(const QString& uri) {
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile()) {
        return {};
    }
    const QString path = QDir::toNativeSeparators(url.toLocalFile());
    return isLocalAbsolutePath(path) ? path : QString();
}

QString uriFromPath(const QString& path) {
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

} // namespace zelvorin
