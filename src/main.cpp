// Starts the shell; everything else happens in the windows it shows (see ui/shell/shell.h).
#include "ui/services/qt_services.h"
#include "ui/session/qt_session.h"
#include "ui/shell/program_arguments.h"
#include "ui/shell/shell.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    zelvorin::ProgramArguments arguments(argc, argv);
    QApplication app(arguments.qtArgc(), arguments.qtArgv());
    QApplication::setApplicationName(QStringLiteral("Zelvorin"));
    QApplication::setDesktopFileName(zelvorin::kDesktopId);

    zelvorin::QtServices services;
    zelvorin::QtSession session;
    zelvorin::Shell shell(services, session);
    if (!shell.start(arguments.savedReadingPath())) {
        return 0;
    }
    // This copy runs: what copies ended outright left of their dialogs' state goes, off the
    // window's thread.
    services.fileDialogs.sweepLeftovers();
    return QApplication::exec();
}
