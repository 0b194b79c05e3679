// What only the shell asks of the outside world: the session of this run. Whether this copy may
// run (the running copy's lock), the hand-over of a saved reading between copies, the settings,
// today's date, and the end of the program. No window sees it: the windows' own seams are in
// ui/services/services.h. The program's session is QtSession (ui/session/qt_session.h); the tests
// record it.
#pragma once

#include "logic/storage/settings_store.h"

#include <QString>
#include <chrono>
#include <functional>

namespace zelvorin {

// What one hand-over brings this copy: the last saved reading it names that may be opened (empty
// when none), and whether it named anything that is not a local file of this computer.
struct HandOver {
    QString path;
    bool refused = false;
};

class Session {
public:
    virtual ~Session() = default;

    // Takes the running-copy lock for this copy, which keeps it until it ends: true when this
    // copy may run, false when another copy of the program holds the lock for this user. A copy
    // that crashed holds nothing, and no other user's process ever counts.
    virtual bool claimRunningCopy() = 0;

    // Hands the saved reading at `path` to the copy that holds the lock; true once that copy
    // has taken it, false when it could not be handed over. Waits a few seconds at most.
    virtual bool handToRunningCopy(const QString& path) = 0;

    // From now on, what another start (or the desktop: a file manager, `gio open`) hands to this
    // copy is given to `open`, one HandOver for each time it is handed something, and each plain
    // start the desktop asks of this copy (a launcher's) to `activate`; both from the event loop.
    virtual void acceptHandOvers(std::function<void(const HandOver& handOver)> open,
                                 std::function<void()> activate) = 0;

    // The program's settings, read when first asked for.
    virtual SettingsArea& settings() = 0;

    virtual std::chrono::year_month_day today() = 0;

    // Ends the event loop; nothing runs after the current handler returns.
    virtual void endProgram() = 0;
};

} // namespace zelvorin
