// The program's real start-up (running-copy test, reminder with its settings, catalogue,
// pictures, fonts, main window), ending once the main window has painted.
#include "quit_when_painted.h"
#include "ui/services/qt_services.h"
#include "ui/session/qt_session.h"
#include "ui/shell/shell.h"
#include "ui/windows/main_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    zelvorin::QtServices services;
    zelvorin::QtSession session;
    zelvorin::Shell shell(services, session);
    if (!shell.start()) {
        return 1;
    }
    services.fileDialogs.sweepLeftovers(); // as the program does
    quitWhenPainted(*shell.mainWindow());
    return QApplication::exec();
}
