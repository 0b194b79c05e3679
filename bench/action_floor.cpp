// The floor of each action for the action bench: the same window or dialog that the action
// shows, made and shown on the same input by a program that does nothing else. A plain window
// holds one button, "&Go" (its access key is Alt+G; the bench clicks or presses it); the button
// shows, according to the one argument:
//   result, report, about, farewell   the program's own window alone, filled as the action
//                                     fills it, with recorded services
//   main                              the main window alone, as after Back
//   save-dialog, open-dialog          a plain Qt file dialog (QFileDialog, as the program's)
//   open-to-result                    a plain Qt file dialog to open a file; once it is accepted
//                                     and gone, the file is read whole and the program's result
//                                     window shown, filled as "result" fills it
//   message                           a plain Qt question box (QMessageBox, Yes and No)
//   pdf                               writes the report's document as PDF with QPdfWriter
// With ZELVORIN_FLOOR_PLAIN=1 it runs as a plain Qt program, without the probe, for the outside
// bench (bench/outside.py), which watches the X server instead.
#include "action_probe.h"
#include "fake_services.h"
#include "logic/signs/reading.h"
#include "logic/signs/sign_catalogue.h"
#include "ui/shell/window_showing.h"
#include "ui/style/window_style.h"
#include "ui/widgets/report_text_box.h"
#include "ui/windows/about_window.h"
#include "ui/windows/farewell_window.h"
#include "ui/windows/main_window.h"
#include "ui/windows/report_window.h"
#include "ui/windows/result_window.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <memory>

int main(int argc, char* argv[]) {
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    int qtArgc = 1;
    const bool plainQt = qEnvironmentVariableIntValue("ZELVORIN_FLOOR_PLAIN") == 1;
    const std::unique_ptr<QApplication> app =
        plainQt ? std::make_unique<QApplication>(qtArgc, argv)
                : std::make_unique<ProbeApplication>(qtArgc, argv);
    QApplication::setQuitOnLastWindowClosed(false); // the bench ends it
    zelvorin::useVerdanaFaceByDefault();
    zelvorin::testing::FakeServices services;
    zelvorin::Reading reading;
    reading.PersonName = "Ann";
    reading.BirthMonth = "March";
    reading.BirthDay = "30";
    reading.BirthYear = "1990";
    const std::size_t aries = *zelvorin::SignCatalogue::find("Aries");
    zelvorin::copyAttributes(zelvorin::SignCatalogue::rows()[aries], reading);
    QTemporaryDir folder;

    QWidget plain;
    plain.setObjectName(QStringLiteral("floor"));
    auto* go = new QPushButton(QStringLiteral("&Go"), &plain);
    go->setObjectName(QStringLiteral("go"));
    go->setGeometry(10, 10, 120, 30);
    plain.resize(140, 50);
    const auto showResult = [&] {
        auto* window = new zelvorin::ResultWindow(services);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->fill(zelvorin::SignCatalogue::rows()[aries], aries);
        zelvorin::showWorkingWindow(*window);
    };
    QObject::connect(go, &QPushButton::clicked, [&] {
        if (what == QLatin1String("result")) {
            showResult();
        } else if (what == QLatin1String("open-to-result")) {
            QString chosen;
            {
                QFileDialog dialog(nullptr, QStringLiteral("Floor"), QString(),
                                   QStringLiteral("Files (*.zvn)"));
                dialog.setFileMode(QFileDialog::ExistingFile);
                if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
                    return;
                }
                chosen = dialog.selectedFiles().constFirst();
            }
            QFile file(chosen);
            if (file.open(QIODevice::ReadOnly) && !file.readAll().isEmpty()) {
                showResult();
            }
        } else if (what == QLatin1String("main")) {
            auto* window = new zelvorin::MainWindow(services);
            zelvorin::showWorkingWindow(*window);
        } else if (what == QLatin1String("report")) {
            zelvorin::ReportWindow window(services, reading);
            window.exec();
        } else if (what == QLatin1String("about")) {
            zelvorin::AboutWindow window(services);
            window.exec();
        } else if (what == QLatin1String("farewell")) {
            auto* window = new zelvorin::FarewellWindow(services);
            window->showOnTop();
        } else if (what.endsWith(QLatin1String("-dialog"))) {
            QFileDialog dialog(nullptr, QStringLiteral("Floor"), QString(),
                               QStringLiteral("Files (*.zvn)"));
            dialog.setAcceptMode(what.startsWith(QLatin1String("save")) ? QFileDialog::AcceptSave
                                                                        : QFileDialog::AcceptOpen);
            dialog.exec();
        } else if (what == QLatin1String("message")) {
            QMessageBox::question(&plain, QStringLiteral("Floor"),
                                  QStringLiteral("There is no printer to print the report on.\n"
                                                 "Do you want to save it as a PDF file instead?"));
        } else if (what == QLatin1String("pdf")) {
            zelvorin::ReportWindow window(services, reading);
            QPdfWriter pdf(folder.filePath(QStringLiteral("floor.pdf")));
            window.reportBox()->document()->print(&pdf);
            go->setText(QStringLiteral("&Go again")); // a paint that ends the action
        }
    });
    plain.show();
    return QApplication::exec();
}
