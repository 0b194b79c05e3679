// The floor for start-up: the main window alone, built and shown as the program shows it (the
// same face, controls and texts, sized, centred, shown and activated by the shell's own
// showWorkingWindow()) but with recorded services, so without the running-copy lock, the
// settings, the reminder and the draw. The program against this shows what the start costs
// beyond drawing the window; this against the minimal window shows what the window's own
// fonts, controls and texts cost. With --stay it stays open once painted, as the program does,
// for the outside bench (bench/outside.py).
#include "fake_services.h"
#include "quit_when_painted.h"
#include "ui/shell/window_showing.h"
#include "ui/style/window_style.h"
#include "ui/windows/main_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    zelvorin::useVerdanaFaceByDefault();
    zelvorin::testing::FakeServices services;
    auto* window = new zelvorin::MainWindow(services);
    if (!(argc > 1 && QByteArrayView(argv[1]) == "--stay")) {
        quitWhenPainted(*window);
    }
    zelvorin::showWorkingWindow(*window);
    return QApplication::exec();
}
