// Starts the shell; everything else happens in the windows it shows (see ui/shell/shell.h).
#include "ui/services/qt_services.h"
#include "ui/shell/program_arguments.h"
#include "ui/shell/shell.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    zelvorin::ProgramArguments arguments(argc, argv);
    QApplication app(arguments.qtArgc(), arguments.qtArgv());
    QApplication::setApplicationName(QStringLiteral("Zelvorin"));
    QApplication::setDesktopFileName(zelvorin::kDesktopId);

    zelvorin::QtServices services;
    zelvorin::Shell shell(services);
    if (!shell.start(arguments.savedReadingPath())) {
        return 0;
    }
    return QApplication::exec();
}
