// The yardstick for start-up: a plain Qt Widgets program showing one empty window of the main
// window's size, ending once it has painted.
#include "quit_when_painted.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    auto* client = new QWidget(&window);
    client->setFixedSize(483, 354);
    window.setCentralWidget(client);
    quitWhenPainted(window);
    window.show();
    return QApplication::exec();
}
