// The first find of a fresh process: the program starts as usual; once its main window has
// painted, a name is typed and the find button pressed, and the time from that press until the
// result window has painted is written to standard output ("find MILLISECONDS").
#include "quit_when_painted.h"
#include "ui/services/qt_services.h"
#include "ui/session/qt_session.h"
#include "ui/shell/shell.h"
#include "ui/widgets/first_paint.h"
#include "ui/windows/main_window.h"
#include "ui/windows/result_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    zelvorin::QtServices services;
    zelvorin::QtSession session;
    zelvorin::Shell shell(services, session);
    if (!shell.start()) {
        return 1;
    }
    services.fileDialogs.sweepLeftovers(); // as the program does
    zelvorin::MainWindow* window = shell.mainWindow();
    long long pressed = 0;
    zelvorin::runAfterFirstPaint(*window, [&] {
        window->findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(QStringLiteral("Ann"));
        window->findChild<QComboBox*>(QStringLiteral("cboMonth"))->setCurrentText("March");
        window->findChild<QComboBox*>(QStringLiteral("cboDate"))->setCurrentText("30");
        pressed = monotonicNanoseconds();
        window->findChild<QPushButton*>(QStringLiteral("cmdProceed"))->click();
        zelvorin::runAfterFirstPaint(*shell.resultWindow(), [&] {
            std::printf("find %.3f\n", double(monotonicNanoseconds() - pressed) / 1e6);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
    return QApplication::exec();
}
