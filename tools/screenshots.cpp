// Renders every window to PNG files, for looking at the layout without a desktop:
//   zelvorin_screenshots OUTPUT_FOLDER
// Runs the real windows with recorded services; nothing is opened, printed or saved.
#include "fake_services.h"
#include "ui/shell/shell.h"
#include "ui/widgets/report_text_box.h"
#include "ui/windows/about_window.h"
#include "ui/windows/farewell_window.h"
#include "ui/windows/main_window.h"
#include "ui/windows/report_window.h"
#include "ui/windows/result_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>

using namespace zelvorin;

namespace {

// Renders the widget into a pixmap and writes it as NAME.png in the folder.
void save(QWidget* window, const QString& folder, const QString& name) {
    window->grab().save(folder + '/' + name + ".png");
}

} // namespace

// Goes through the program's windows in turn: main, a result for each of three picks on both tabs,
// the report at top and bottom, about, and farewell.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    testing::FakeServices services;
    services.draws = {0.9f}; // co-brand draw 7: the layout's order
    Shell shell(services, services);
    shell.start();
    save(shell.mainWindow(), folder, "main");

    // The name goes only into the file name. The month and day are chosen in the main window's
    // boxes.
    struct Pick {
        const char* name;
        const char* month;
        const char* day;
    };
    for (const Pick& pick : {Pick{"Leo", "August", "1"}, Pick{"Scorpio", "November", "2"},
                             Pick{"Sagittarius", "December", "3"}}) {
        MainWindow* main = shell.mainWindow();
        main->findChild<QLineEdit*>("txtName")->setText("Ann");
        main->findChild<QComboBox*>("cboMonth")->setCurrentText(pick.month);
        main->findChild<QComboBox*>("cboDate")->setCurrentText(pick.day);
        main->find();
        ResultWindow* result = shell.resultWindow();
        // Lets the result window finish laying out before it is grabbed.
        QApplication::processEvents();
        save(result, folder, QStringLiteral("result-%1-sun").arg(pick.name));
        // Index 1, the second tab, is saved as "travel".
        result->findChild<QTabBar*>("Tabs")->setCurrentIndex(1);
        save(result, folder, QStringLiteral("result-%1-travel").arg(pick.name));
        // Returns to the main window so that the next pick starts from there.
        result->goBack();
        QApplication::processEvents();
    }

    MainWindow* main = shell.mainWindow();
    main->findChild<QLineEdit*>("txtName")->setText("Ann");
    // Finds with whatever month and day the boxes still hold, so that the shell has a reading for
    // the report.
    main->find();
    {
        // Scoped so that the report is destroyed before the next window is shown.
        ReportWindow report(services, shell.reading());
        report.show();
        QApplication::processEvents();
        save(&report, folder, "report-top");
        QScrollBar* bar = report.reportBox()->verticalScrollBar();
        // Scrolled to the maximum to capture the end of the report text.
        bar->setValue(bar->maximum());
        save(&report, folder, "report-bottom");
    }
    {
        AboutWindow about(services);
        about.show();
        QApplication::processEvents();
        save(&about, folder, "about");
    }
    // The farewell window comes last; the program returns right after it is saved.
    FarewellWindow farewell(services);
    farewell.show();
    QApplication::processEvents();
    save(&farewell, folder, "farewell");
    return 0;
}
