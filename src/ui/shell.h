// The application shell: start-up, the moves between windows, and the end of the program.
//
// How the parts meet: main.cpp makes a QtServices and a Shell and calls StartProgram. The shell
// owns the one Reading and shows the windows: the main window (MainWindow, "frmMain") and the
// result window (ResultWindow, "frmZelvorin") take turns, exactly one of them open; the about
// window and the report window open modally over them; closing a working window other than by a
// switch brings the farewell window, whose closing ends the program. Windows are made afresh each
// time they are shown and deleted when closed. The logic they use (sign resolution, catalogue,
// report, saved readings, addresses, settings) is the plain C++ of src/core, src/report, src/web;
// everything they ask of the outside world goes through Services.
#pragma once

#include "logic/signs/reading.h"
#include "ui/services.h"

#include <QPointer>
#include <QWidget>
#include <string>
#include <string_view>

namespace zelvorin {

class MainWindow;
class ResultWindow;
class FarewellWindow;

class Shell {
public:
    explicit Shell(Services& services);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Refuses a second running copy, seeds the random draw, runs the update reminder, shows the
    // main window and draws which promotional label lies in front; then opens the saved reading
    // at `savedReadingPath`, if one is given, as the Open button does. False when this copy is to
    // end at once (another copy runs); the event loop is then not started.
    bool start(const QString& savedReadingPath = QString());

    // One draw per run: 1, 3, 5 bring the co-branding label to the front, 2, 4, 6 the
    // home-business label, 7 changes nothing.
    void drawPromotion();
    int promotionNumber() const { return promotionNumber_; }

    // Every fourteen days, offer to look for an update. The quiet stamp of a first run is only
    // noted here and written once the main window has painted (or when the program ends first).
    void checkUpdateReminder();

    // Closes every window and ends the program; closes made here start no second ending.
    void unloadAllAndEnd();
    bool isEnding() const { return ending_; }

    // Looks the sign up, copies its attributes into the Reading and fills the result window,
    // creating it if need be. A name that matches no sign changes nothing.
    void showReading(std::string_view signName);

    // The moves between windows.
    void showMainWindow();
    void showResultWindow();
    void showFarewellWindow();
    void showAboutWindow();
    void showReportWindow();

    // A closing window says so, so the next show creates it afresh even before the closed one
    // is deleted.
    void windowClosed(const QWidget* window);

    void openWebPage(std::string_view pageKey);
    void openWebAddress(const std::string& address);

    Reading& reading() { return reading_; }
    Services& services() { return services_; }

    // The windows now open, or null.
    MainWindow* mainWindow() const;
    ResultWindow* resultWindow() const;
    FarewellWindow* farewellWindow() const;

private:
    // Writes the reminder stamp that CheckUpdateReminder left for later, if any.
    void writePendingStamp();

    Services& services_;
    Reading reading_;
    QPointer<MainWindow> main_;
    QPointer<ResultWindow> result_;
    QPointer<FarewellWindow> farewell_;
    int promotionNumber_ = 0;
    bool ending_ = false;
    std::string pendingStamp_;
};

} // namespace zelvorin
