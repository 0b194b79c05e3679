// The program's real start-up (running-copy test, reminder with its settings, catalogue,
// pictures, fonts, main window), ending once the main window has painted.
#include "quit_when_painted.h"
#include "ui/services/qt_services.h"
#include "ui/shell/shell.h"
#include "ui/windows/main_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    zelvorin::QtServices services;
    zelvorin::Shell shell(services);
    if (!shell.start()) {
        return 1;
    }
    quitWhenPainted(*shell.mainWindow());
    return QApplication::exec();
}
