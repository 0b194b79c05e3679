// The program as it runs (real services, the shell, every window) under the action probe, for
// the action bench (bench/actions.py): the bench drives it with real input and reads when each
// input came and when each paint ended.
//   bench_actions                    starts as the program does
//   bench_actions FILE               starts as the program does with a saved reading to open
//   bench_actions --write FILE       writes a saved reading (Ann, 30 March 1990) and ends
#include "action_probe.h"
#include "logic/storage/saved_reading.h"
#include "ui/files/whole_file.h"
#include "ui/services/qt_services.h"
#include "ui/session/qt_session.h"
#include "ui/shell/shell.h"

#include <cstring>

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        const auto bytes = zelvorin::encodeSavedReading({"Ann", "March", "30", "1990"});
        return bytes && zelvorin::writeWholeFile(QString::fromLocal8Bit(argv[2]),
                                                 QByteArray::fromStdString(*bytes))
                            .isEmpty()
                   ? 0
                   : 1;
    }
    int qtArgc = 1; // the program hands Qt only its own name
    ProbeApplication app(qtArgc, argv);
    zelvorin::QtServices services;
    zelvorin::QtSession session;
    zelvorin::Shell shell(services, session);
    if (!shell.start(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString())) {
        return 1;
    }
    services.fileDialogs.sweepLeftovers(); // as the program does
    return QApplication::exec();
}
