#include "ui/services/qt_printer.h"

#include "ui/printing/print_module.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLibrary>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>

namespace zelvorin {

namespace {

// While it lives, input to the program's windows is dropped, and the closing of a window (not a
// tooltip or a menu, which close as they hide) ends `loop`.
class InputHold final : public QObject {
public:
    explicit InputHold(QEventLoop& loop) : loop_(loop) { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Close && object->isWidgetType()) {
            const Qt::WindowType type = static_cast<QWidget*>(object)->windowType();
            if (type == Qt::Window || type == Qt::Dialog) {
                loop_.quit();
            }
            return false;
        }
        return event->isInputEvent();
    }

private:
    QEventLoop& loop_;
};

} // namespace

bool QtPrinter::hasDefaultPrinter(QString* whyNone) {
    // Without print support nothing can be printed, and the report window's answer to "no
    // printer" is what is left to the user: to save the report as a PDF file instead.
    if (!loadPrintModule()) {
        if (whyNone) {
            *whyNone = QStringLiteral("print support could not be loaded");
        }
        return false;
    }
    // Qt's own look-up blocks for about two minutes on a print server that takes the connection
    // and never answers: the server is asked first, on a thread of its own that gives up at the
    // limit, while the windows go on painting. Only a server that answered is asked again, by
    // Qt, for its default printer.
    if (askPrintServer(kPrinterLookupLimitMs) == ZelvorinPrintServerSilent) {
        if (whyNone) {
            *whyNone = QStringLiteral("the print server did not answer within %1 seconds")
                           .arg(kPrinterLookupLimitMs / 1000);
        }
        return false;
    }
    return hasDefaultPrinter_();
}

int QtPrinter::askPrintServer(int timeoutMs) {
    // Shared with the thread, which may outlive this call (a host name the resolver is slow to
    // look up); the module that runs it is never unloaded.
    struct Question {
        std::atomic<bool> done = false;
        std::atomic<int> answer = ZelvorinPrintServerSilent;
        QEventLoop* waiting = nullptr; // touched on this thread only
    };
    const auto question = std::make_shared<Question>();
    QEventLoop waiting;
    question->waiting = &waiting;
    std::thread([question, ask = askPrintServer_, timeoutMs] {
        question->answer = ask(timeoutMs);
        question->done = true;
        // Ends the wait at once, on the waiting thread, if it still waits.
        if (QCoreApplication* application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                application,
                [question] {
                    if (question->waiting) {
                        question->waiting->quit();
                    }
                },
                Qt::QueuedConnection);
        }
    }).detach();
    // Painting goes on, and timers run; what the user types or clicks meanwhile is dropped, so
    // no second Print starts inside the first. A window asked to close (its close box, Alt+F4)
    // closes, and the wait ends. Qt's own way to hold input back, ExcludeUserInputEvents, would
    // hold back the close too: on X11 Qt 6.4 counts the window manager's WM_DELETE_WINDOW
    // as input (QXcbConnection::isUserInputEvent).
    QTimer::singleShot(timeoutMs, &waiting, &QEventLoop::quit);
    InputHold hold(waiting);
    if (!question->done) {
        waiting.exec();
    }
    question->waiting = nullptr;
    return question->done ? question->answer.load() : int(ZelvorinPrintServerSilent);
}

bool QtPrinter::printToDefaultPrinter(const QTextDocument& document) {
    return loadPrintModule() && printToDefaultPrinter_(&document);
}

bool QtPrinter::loadPrintModule() {
    if (printModuleTried_) {
        return askPrintServer_ && hasDefaultPrinter_ && printToDefaultPrinter_;
    }
    printModuleTried_ = true;
    // Loaded once and never unloaded: Qt's print support, which it brings, keeps state of its
    // own for the rest of the run. QLibrary loads it as the platform does (dlopen on Linux,
    // LoadLibrary on Windows), from the path given and no other.
    const QString path = printModulePath();
    // Bound lazily (QLibrary's default on Linux, RTLD_LAZY | RTLD_LOCAL): the libraries that
    // the print server's library brings along without asking to be bound at once (its
    // encryption, name look-up and Kerberos libraries) then resolve only what printing calls,
    // 6.2 M instructions less than binding them whole (callgrind). The module itself is linked
    // to be bound at once (-z now, checked by the links test), as are Qt's print support and the
    // print server's library, so a symbol missing in any of them still fails here, with the
    // message below, and never halfway through a print.
    QLibrary module(path);
    if (!module.load()) {
        qWarning("Printing is not available: %s", qPrintable(module.errorString()));
        return false;
    }
    // Typed from the module's own declarations, so the two sides cannot disagree.
    const auto askServer = reinterpret_cast<decltype(&zelvorin_ask_print_server)>(
        module.resolve("zelvorin_ask_print_server"));
    const auto hasPrinter = reinterpret_cast<decltype(&zelvorin_has_default_printer)>(
        module.resolve("zelvorin_has_default_printer"));
    const auto print = reinterpret_cast<decltype(&zelvorin_print_to_default_printer)>(
        module.resolve("zelvorin_print_to_default_printer"));
    if (!askServer || !hasPrinter || !print) {
        qWarning("Printing is not available: %s lacks its entry points", qPrintable(path));
        return false;
    }
    askPrintServer_ = askServer;
    hasDefaultPrinter_ = hasPrinter;
    printToDefaultPrinter_ = print;
    return true;
}

QString printModulePath() {
    // Found from the program's own file, never from the environment or the current folder: the
    // program lies in bin/ once installed (src/ in the build tree), the module in lib/zelvorin/
    // beside that folder.
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/../lib/zelvorin/" ZELVORIN_PRINT_MODULE_FILE);
}

} // namespace zelvorin
