// The application shell: start-up, the moves between windows, and the end of the program.
//
// How the parts meet: main.cpp makes a QtServices (the windows' seams), a QtSession (the shell's)
// and a Shell, and calls start(). The shell owns the one Reading and every switch between
// windows: the main window (MainWindow, "frmMain") and the result window (ResultWindow,
// "frmZelvorin") take turns, exactly one of them open; the about window and the report window
// open modally over them; closing a working window other than by a switch brings the farewell
// window, whose closing ends the program. Windows are made afresh each time they are shown and
// deleted when closed. A window asks the shell for a switch
// only through its signals (findRequested, backRequested, reportRequested, aboutRequested,
// closed); everything it asks of the outside world goes through Services, one seam per concern
// (messages, the browser, file dialogs, the printer, the random draw). What only the shell asks
// (the running copy and its hand-over, the settings, today, the end) is its Session.
//
// The layers, by folder under src/:
//   logic/        plain C++ without Qt (signs, report, storage, site); includes only logic/
//   ui/shell/     this shell and the reading of the program's arguments; above the windows
//   ui/windows/   the five windows; a window never includes another window, and only the
//                 shell includes windows/
//   ui/session/   the shell's session and its Qt implementation, which no window sees
//   ui/widgets/   the controls the windows share
//   ui/services/  the windows' seams and their Qt implementations, below the windows
//   ui/style/     the windows' look; ui/files/ file handling; ui/printing/ the print module
// README.md draws which folder includes which, and the layers test holds it to that table.
#pragma once

#include "logic/signs/reading.h"
#include "ui/services/services.h"
#include "ui/session/session.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <string>
#include <string_view>

namespace zelvorin {

class MainWindow;
class ResultWindow;
class FarewellWindow;

// How long a running copy waits after a hand-over for the next before it opens what it was
// handed: a burst of them (a file manager's selection, a script) opens only the last.
inline constexpr int kHandOverBurstMs = 150;

class Shell {
public:
    Shell(const Services& services, Session& session);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Refuses a second running copy, seeds the random draw, runs the update reminder, shows the
    // main window and draws which promotional label lies in front; then opens the saved reading
    // at `savedReadingPath`, if one is given, as the Open button does. False when this copy is to
    // end at once (another copy runs); the event loop is then not started. A second copy given
    // a saved reading hands it to the running copy and shows nothing, or says that it could
    // not; without one it says "Application is already running" and tells the running copy
    // nothing. The running copy opens what it is handed as the Open button does, once no modal
    // window is open, and comes to the front; of a burst of hand-overs it opens only the last
    // reading. A launcher's start asked of it on the bus only brings it to the front.
    bool start(const QString& savedReadingPath = QString());

    // Closes every window and ends the program; closes made here start no second ending.
    void unloadAllAndEnd();

    // Looks the sign up, copies its attributes into the Reading and fills the result window,
    // creating it if need be. A name that matches no sign changes nothing.
    void showReading(std::string_view signName);

    const Reading& reading() const { return reading_; }

    // The windows now open, or null.
    MainWindow* mainWindow() const;
    ResultWindow* resultWindow() const;
    FarewellWindow* farewellWindow() const;

private:
    // One draw per run: 1, 3, 5 bring the co-branding label to the front, 2, 4, 6 the
    // home-business label, 7 changes nothing.
    void drawPromotion();

    // Every fourteen days, offer to look for an update. The quiet stamp of a first run is only
    // noted here and written once the main window has painted (or when the program ends first).
    void checkUpdateReminder();

    // The find action: stores the name and the date in the Reading, resolves the sign, shows
    // its profile in the result window and closes the main window.
    void find(const QString& name, const QString& month, const QString& day, const QString& year);

    // The moves between windows. A working window that closes other than by one of these
    // switches brings the farewell window; the farewell window's closing ends the program.
    void showMainWindow();
    void showResultWindow();
    void goBack(); // from the result window to a fresh main window
    void showFarewellWindow();
    void showAboutWindow();
    void showReportWindow();

    // Makes the working window if it is not open, and listens to what it asks for.
    void makeMainWindow();
    void makeResultWindow();
    // Closes a working window as part of a switch, which brings no farewell window.
    void closeForSwitch(QWidget* window);
    void workingWindowClosed(QWidget* window);

    // Writes the reminder stamp that checkUpdateReminder() left for later, if any.
    void writePendingStamp();

    // The second copy's end: hands its saved reading over, or says why it ends.
    void refuseSecondCopy(const QString& savedReadingPath);
    // From now on, takes the saved readings that other starts hand over.
    void acceptHandOvers();
    // What another start handed over: the reading opened once no more has come for
    // kHandOverBurstMs and no modal window is open; only the last of a burst is opened.
    void openHandedOver(const HandOver& handOver);
    void openHandedOverWhenFree();
    // A launcher's start asked of this copy: its window in front comes to the front.
    void comeToFront();
    // Opens a saved reading as the Open button does, showing a main window first if none is
    // open, and brings the program's window to the front.
    void openSavedReading(const QString& path);

    Services services_;
    Session& session_;
    Reading reading_;
    QPointer<MainWindow> main_;
    QPointer<ResultWindow> result_;
    QPointer<FarewellWindow> farewell_;
    bool ending_ = false;
    bool switching_ = false;
    std::string pendingStamp_;
    QString handedOver_;           // the last reading handed over, still to open, or empty
    bool refusedHandOver_ = false; // something was handed over that is not a local file
    QTimer handOverTimer_;         // the end of a burst, and again while a modal window waits
    int startLoopLevel_ = 0;       // the event-loop depth start() ran at
    bool acceptingHandOvers_ = false;
    QPointer<QObject> stampWatch_;    // writes the pending stamp after the first paint
    QPointer<QObject> handOverWatch_; // joins the session bus after the first paint
};

} // namespace zelvorin
