// The running copy: the lock that says one copy of the program runs for this user, and the
// desktop's session bus, on which that copy takes the saved readings that later starts hand it.
//
// The lock is an advisory lock (flock) on a file in a folder that only the user can make files
// in: the runtime folder ($XDG_RUNTIME_DIR) when it is the user's own and no one else may write
// in it, otherwise the user's cache folder. The kernel drops the lock when the process ends,
// however it ends, so a copy that crashed holds nothing.
//
// On the bus the copy that holds the lock owns the desktop entry's name and answers the
// desktop's org.freedesktop.Application interface at the path made from that name, as a desktop
// entry with DBusActivatable=true promises: Open hands it files (from a file manager, from
// `gio open`, or from a start with a file while it runs), Activate is a plain start.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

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

    // Takes the lock for this copy, kept until this object goes. True when this copy may run:
    // it holds the lock now (or held it already), or no lock can be taken anywhere. False when
    // another copy holds it.
    bool claim();

    // Hands the saved reading at `path` to the copy that holds the lock, waiting at most
    // kHandOverWaitMs for it (after connecting to the bus, which libdbus bounds at 25 s). True
    // once that copy has taken it; false when there is no session bus, no copy answers there,
    // or it refused.
    bool handOver(const QString& path);

    // Owns the bus name and answers for the program from now on: `open` gets each file handed
    // over, `activate` each plain start asked for by the desktop, both from the event loop.
    // Without a session bus, or with the name owned elsewhere, nothing comes.
    void listen(std::function<void(const QString& path)> open, std::function<void()> activate);

private:
    int lock_ = -1; // the file (or folder) this copy holds locked while it runs, or -1
    std::unique_ptr<ApplicationBusObject> busObject_;
};

// The local file a URI handed over names, its bytes kept: "file:///a/b%E9.zvn" is "/a/b\xe9.zvn"
// in the file system's encoding. A URI of another kind is kept as it is, which no file opens.
QString pathFromUri(const QString& uri);
// The file: URI of `path` (made absolute), every byte of its name kept.
QString uriFromPath(const QString& path);

} // namespace zelvorin
