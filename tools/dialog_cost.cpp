// What a file dialog costs to appear, first time in a fresh process: from the moment it is asked
// for to the end of its last paint, as the program asks for it (the services' Save, Open or PDF
// dialog) or as plain Qt would (a QFileDialog of the same kind, the floor of a dialog made on
// demand). The dialog is then cancelled.
//   zelvorin_dialog_cost save|open|pdf|plain-save|plain-open
// Prints the milliseconds to the last paint. A desktop's own dialog (GTK's, under
// QT_QPA_PLATFORMTHEME=gtk3) paints nothing through Qt: GTK's windows in the process are watched
// instead (GTK 3 found in the process, each window's "draw" signal, after its handlers), and
// without them the span is the first 1.5 s.
// Under
//   valgrind --tool=callgrind --instr-atstart=no zelvorin_dialog_cost ...
// only the same span is counted (callgrind's own start and stop requests).
#include "ui/services/qt_services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <dlfcn.h>
#include <set>
#include <valgrind/callgrind.h>

namespace {

// Ends the span once the dialog has not painted for a while after its last paint, and cancels it.
class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(QElapsedTimer& clock) : clock_(clock) {
        quiet_.setSingleShot(true);
        connect(&quiet_, &QTimer::timeout, this, [this] {
            CALLGRIND_STOP_INSTRUMENTATION;
            if (lastPaint_ > 0) {
                std::printf("%.1f ms to the last paint\n", double(lastPaint_) / 1e6);
            } else {
                std::printf("no paint through Qt in 1.5 s\n");
            }
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
                    dialog->reject(); // a desktop's own dialog with it
                }
            }
        });
    }

    void begin() {
        clock_.start();
        quiet_.start(1500);
        watchGtkWindows();
    }

    void painted() {
        lastPaint_ = clock_.nsecsElapsed();
        quiet_.start(300);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object->isWidgetType()) {
            // The paint runs after this filter; the next event marks its end soon enough.
            QTimer::singleShot(0, this, [this] { painted(); });
        }
        return false;
    }

private:
    // GTK's own dialog draws in this process when the platform theme is GTK's: every millisecond
    // its windows are looked for, and each one's draw is timed at its end.
    void watchGtkWindows() {
        void* gtk = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (!gtk) {
            return;
        }
        struct GList {
            void* data;
            GList* next;
            GList* prev;
        };
        using ListToplevels = GList* (*)();
        using FreeList = void (*)(GList*);
        using Connect = unsigned long (*)(void*, const char*, void*, void*, void*, int);
        auto listToplevels =
            reinterpret_cast<ListToplevels>(dlsym(gtk, "gtk_window_list_toplevels"));
        auto freeList = reinterpret_cast<FreeList>(dlsym(gtk, "g_list_free"));
        auto connect = reinterpret_cast<Connect>(dlsym(gtk, "g_signal_connect_data"));
        if (!listToplevels || !freeList || !connect) {
            return;
        }
        auto* poll = new QTimer(this);
        QObject::connect(poll, &QTimer::timeout, this, [this, listToplevels, freeList, connect] {
            GList* windows = listToplevels();
            for (GList* item = windows; item; item = item->next) {
                if (hooked_.insert(item->data).second) {
                    using Drawn = int (*)(void*, void*, void*);
                    Drawn drawn = [](void*, void*, void* watcher) {
                        static_cast<PaintWatcher*>(watcher)->painted();
                        return 0;
                    };
                    connect(item->data, "draw", reinterpret_cast<void*>(drawn), this, nullptr,
                            1 /* G_CONNECT_AFTER */);
                }
            }
            freeList(windows);
        });
        poll->start(1);
    }

    std::set<void*> hooked_;
    QElapsedTimer& clock_;
    QTimer quiet_;
    qint64 lastPaint_ = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    const QString kind = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("save");
    int appArgc = 1;
    QApplication app(appArgc, argv);
    QWidget window;
    window.resize(400, 300);
    window.show();
    QElapsedTimer clock;
    PaintWatcher watcher(clock);
    zelvorin::QtServices services;
    QTimer::singleShot(500, [&] {
        app.installEventFilter(&watcher);
        CALLGRIND_START_INSTRUMENTATION;
        watcher.begin();
        if (kind.startsWith(QStringLiteral("plain-"))) {
            QFileDialog dialog(nullptr, QStringLiteral("Save"), QString(),
                               QStringLiteral("Files (*.zvn)"));
            dialog.setAcceptMode(kind == QStringLiteral("plain-save") ? QFileDialog::AcceptSave
                                                                      : QFileDialog::AcceptOpen);
            dialog.exec();
        } else {
            services.fileDialogs.chooseFile(
                kind == QStringLiteral("open") ? zelvorin::FileDialogKind::Open
                                               : zelvorin::FileDialogKind::Save,
                QStringLiteral("Save"),
                kind == QStringLiteral("pdf") ? QStringLiteral("PDF Document|*.pdf")
                                              : QStringLiteral("Files|*.zvn"),
                kind == QStringLiteral("pdf") ? QStringLiteral("pdf") : QStringLiteral("zvn"));
        }
        app.quit();
    });
    return app.exec();
}
