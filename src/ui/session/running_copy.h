// The running copy: the lock that says one copy of the program runs for this user, and the
// desktop's session bus, on which that copy takes the saved readings that later starts hand it.
//
// The lock is an advisory lock (flock) on a file in a folder that only the user can make files
// in. A copy takes it in two places: in the runtime folder ($XDG_RUNTIME_DIR) when that is the
// user's own and no one else may write in it, and in the user's cache folder, which does not
// depend on that variable; it runs only when it holds every one it could take. A copy started
// with the variable and one started without it (a terminal after `su -l`, a launcher that drops
// it) thus meet at the cache folder. The kernel drops the lock when the process ends, however it
// ends, so a copy that crashed holds nothing.
//
// On the bus the copy that holds the lock owns the desktop entry's name and answers the
// desktop's org.freedesktop.Application interface at the path made from that name, as a desktop
// entry with DBusActivatable=true promises: Open hands it files (from a file manager, from
// `gio open`, or from a start with a file while it runs), Activate brings it to the front. A copy
// that does not get the name answers nothing there, and a start with a file hands it only to the
// process that holds the lock it found held.
//
// The platform's file fills this class, chosen by CMake: running_copy_posix.cpp on Linux, and
// running_copy_windows.cpp on Windows (a lock file that no one else may write while it is open,
// and a window of the running copy's that takes the hand-over; no bus there). Linux needs the platform's own calls where Qt's parts lack a check:
// - not QLockFile, whose lock is a file naming a process: it judges a lock stale by that
//   process's number, so an empty or foreign lock file (another user's, a folder, a link) is
//   neither held nor stale to it, and it cannot say which process holds a lock. flock is dropped
//   by the kernel however the copy ends, and /proc tells which process holds it, which the
//   hand-over checks before it trusts the bus name's owner. openat with O_NOFOLLOW and fstat
//   keep the lock in folders of the user's own.
// - not QLocalServer, for the desktop asks on the session bus (DBusActivatable, `gio open`): the
//   hand-over there is Qt's D-Bus module.
// The members below are numbers on any platform: descriptors, and a file's device and inode (a
// volume serial and file index on Windows).
#pragma once

#include "ui/session/session.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zelvorin {

class ApplicationBusObject;

// The desktop entry's name without ".desktop": the name on the session bus too.
inline const QString kDesktopId = QStringLiteral("example.zelvorin.zelvorin");

// How long a start with a file waits, at most, for the running copy to take it: the name may
// not be on the bus yet in the first moments of that copy's start.
inline constexpr int kHandOverWaitMs = 5000;

class RunningCopy {
public:
    RunningCopy();
    ~RunningCopy();
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    // Takes the lock for this copy, in every place it can be taken, kept until this object goes.
    // True when this copy may run: it holds them now (or held them already), or no lock can be
    // taken anywhere. False when another copy holds one of them.
    bool claim();

    // Hands the saved reading at `path` to the copy that holds the lock claim() found held,
    // waiting at most kHandOverWaitMs for that copy to own the bus name (after connecting to
    // the bus, which libdbus bounds at 25 s). True once that copy has taken it; false when
    // there is no session bus, the name's owner is not that copy, or it refused.
    bool handOver(const QString& path);

    // Asks for the bus name and, once the bus says this copy owns it, answers for the program:
    // `open` gets what each Open call hands over, `activate` each Activate call, both from the
    // event loop. Without a session bus, or when the name is another process's, nothing comes.
    // Never waits for the bus's answer.
    void listen(std::function<void(const HandOver& handOver)> open, std::function<void()> activate);

private:
    // Stops answering on the bus: the name went to another process.
    void stopListening();

#ifdef Q_OS_WIN
    void* lock_ = nullptr; // the lock file's handle, held open while this copy runs
    bool held_ = false; // claim() found the lock held by another copy
    void* window_ = nullptr; // the window that takes hand-overs, once listening
#else
    std::vector<int> locks_; // the files (or folders) this copy holds locked while it runs
    // The lock claim() found held by another copy: its device and inode, or zeros.
    quint64 heldDevice_ = 0;
    quint64 heldInode_ = 0;
    std::unique_ptr<ApplicationBusObject> busObject_;
#endif
};

// The local file a URI handed over names, its bytes kept: "file:///a/b%E9.zvn" is "/a/b\xe9.zvn"
// in the file system's encoding. Empty unless the URI is a file: URI of this computer (no host,
// "localhost" or this computer's name) with an absolute path that holds no NUL.
QString pathFromUri(const QString& uri);
// The file: URI of `path` (made absolute), every byte of its name kept.
QString uriFromPath(const QString& path);

} // namespace zelvorin
