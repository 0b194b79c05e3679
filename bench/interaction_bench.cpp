// Times what a user waits for inside the running program: the find action until the result
// window is shown and painted, opening the report window until it is painted, and saving and
// opening a reading. Prints the median and spread of repeated runs in milliseconds.
#include "fake_services.h"
#include "ui/shell/shell.h"
#include "ui/windows/main_window.h"
#include "ui/windows/report_window.h"
#include "ui/windows/result_window.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zelvorin;

namespace {

void flush() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs `prepare` untimed, then times `act`, `runs` times; prints the median, the first run
// (nothing cached yet, as for a user's first action) and the spread.
void measure(const char* name, int runs, const std::function<void()>& prepare,
             const std::function<void()>& act) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        act();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double first = ms.front();
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s %8.2f ms  (first %.2f, min %.2f, max %.2f, %d runs)\n", name,
                ms[ms.size() / 2], first, ms.front(), ms.back(), runs);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    testing::FakeServices services;
    Shell shell(services, services);
    shell.start();
    flush();

    // The main window with a name and a date, ready for the press.
    const auto readyToFind = [&] {
        if (shell.resultWindow()) {
            shell.resultWindow()->goBack();
        }
        flush();
        MainWindow* main = shell.mainWindow();
        main->findChild<QLineEdit*>("txtName")->setText("Ann");
        main->findChild<QComboBox*>("cboMonth")->setCurrentIndex(7);
        main->findChild<QComboBox*>("cboDate")->setCurrentIndex(5);
        (void)QTest::qWaitForWindowExposed(main);
    };
    measure("find: press to result painted", 200, readyToFind, [&] {
        QTest::mouseClick(shell.mainWindow()->findChild<QPushButton*>("cmdProceed"),
                          Qt::LeftButton);
        ResultWindow* result = shell.resultWindow();
        (void)QTest::qWaitForWindowExposed(result);
        result->repaint();
    });

    measure(
        "report window: open to painted", 200, [] {},
        [&] {
            ReportWindow report(services, shell.reading());
            report.show();
            (void)QTest::qWaitForWindowExposed(&report);
            report.repaint();
            report.close();
        });

    QTemporaryDir dir;
    const QString path = dir.filePath("reading.zvn");
    ReportWindow report(services, shell.reading());
    measure(
        "save a reading", 200, [&] { services.fileNames = {path}; }, [&] { report.saveReading(); });
    report.close();
    measure(
        "open a reading to result shown", 200,
        [&] {
            readyToFind();
            services.fileNames = {path};
        },
        [&] {
            shell.mainWindow()->openSavedReadingFile();
            (void)QTest::qWaitForWindowExposed(shell.resultWindow());
        });
    return 0;
}
