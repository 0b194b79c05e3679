// Everything a window asks of the outside world goes through here: message boxes, file dialogs,
// the browser, the printer, the settings area, the clock, the random draw and the running copy
// (its lock, and the hand-over of a saved reading to it). The program uses QtServices; the tests
// use a recording fake, so no test ever opens a native dialog, a browser or a printer.
#pragma once

#include "logic/storage/settings_store.h"

#include <QString>
#include <chrono>
#include <functional>
#include <string_view>

class QTextDocument;
class QWidget;

namespace zelvorin {

// Style values of the program's message boxes.
enum class MessageStyle {
    Error = 16,         // error icon, OK
    Information = 64,   // information icon, OK
    YesNoQuestion = 68, // information icon, Yes (the default) and No
};

enum class MessageAnswer { Ok, Yes, No };

// The longest the look-up of the default printer waits for the print server: one that has not
// answered by then counts as no printer.
inline constexpr int kPrinterLookupLimitMs = 2000;

enum class FileDialogKind { Open, Save };

// What one hand-over brings this copy: the last saved reading it names that may be opened (empty
// when none), and whether it named anything that is not a local file of this computer.
struct HandOver {
    QString path;
    bool refused = false;
};

// The program's title: the caption of every message box.
inline const QString kProgramTitle = QStringLiteral("Zelvorin");

class Services {
public:
    virtual ~Services() = default;

    // A modal message box titled "Zelvorin", owned by the window that raised it so that it opens
    // above that window (above an always-on-top window too). Only what comes before any window
    // (the running-copy message, the update reminder) passes no owner. A lone CR in `text` is a
    // line break. The box opens once the owner's window is active again (half a second after the
    // call at most), so never while a file dialog that has just closed is leaving the screen.
    virtual MessageAnswer showMessage(QWidget* owner, const QString& text, MessageStyle style) = 0;

    // Hands a complete address to the user's browser; never reports failure.
    virtual void openAddress(const QString& address) = 0;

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

    virtual SettingsArea& settings() = 0;
    virtual std::chrono::year_month_day today() = 0;

    // Seeds the random draw from the clock; random() then gives 0 <= r < 1.
    virtual void seedRandom() = 0;
    virtual float random() = 0;

    // A modal file dialog; an empty result is a cancel. Open takes only an existing file, Save
    // any name. The filter is written "Description|*.ext". A name typed without an extension
    // gets `defaultSuffix`, in both dialogs. A Save that would replace an existing file asks
    // first, once, whatever dialog the desktop supplies; No there returns to the dialog with
    // the name as typed, so that another can be given.
    virtual QString chooseFile(FileDialogKind kind, const QString& title, const QString& filter,
                               const QString& defaultSuffix) = 0;

    // The system's default printer: whether there is one, and printing a document to it
    // without a dialog (false when the job failed). A print server that has not answered within
    // kPrinterLookupLimitMs (the windows painting meanwhile, and closing if asked to, which ends
    // the wait) counts as no printer; when there is none, `whyNone` gets the reason in words for
    // the user, or stays empty when simply none is set up.
    virtual bool hasDefaultPrinter(QString* whyNone) = 0;
    virtual bool printToDefaultPrinter(const QTextDocument& document) = 0;

    // Ends the event loop; nothing runs after the current handler returns.
    virtual void endProgram() = 0;
};

// Opens the product site's page named by `pageKey` in the user's browser.
void openPage(Services& services, std::string_view pageKey);

} // namespace zelvorin
