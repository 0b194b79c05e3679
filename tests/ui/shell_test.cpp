/*
 * Drives the program's shell through FakeServices to check what it shows and does at start-up,
 * when another copy is running, on hand-overs and activations from outside, when switching between
 * its working windows, and when it ends. Each test builds a Program or a Shell over the fake. It
 * then acts on named widgets found with child and menuItem, and reads back the fake's records:
 * messages shown, addresses opened, dialogs asked for, endings and settings written. Helpers list
 * the visible top-level windows by object name, close a window as its close box would, measure the
 * heap, and build a saved reading's bytes. init requires that no window is still visible before a
 * test, and cleanup closes every window after it, so each test starts from an empty screen.
 */
#include "logic/site/update_reminder.h"
#include "logic/storage/scrambler.h"
#include "site_address.h"
#include "ui/style/program_icons.h"
#include "ui/widgets/link_label.h"
#include "ui/windows/about_window.h"
#include "ui/windows/farewell_window.h"
#include "ui/windows/report_window.h"
#include "window_test_support.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <malloc.h>

using namespace zelvorin;
using namespace zelvorin::testing;

// Registers MessageAnswer with Qt's meta-type system, which QTest::addColumn and QFETCH need for
// the answer column of reminderAtStartUp.
Q_DECLARE_METATYPE(zelvorin::MessageAnswer)

namespace {

// The bytes the C library's heap holds for the program, in MiB.
double heapInUseMiB() {
#ifdef Q_OS_WIN
    // On Windows the heap is walked entry by entry, and only the sizes of entries in use are
    // summed; free entries add nothing.
    size_t used = 0;
    _HEAPINFO entry{};
    while (_heapwalk(&entry) == _HEAPOK) {
        used += entry._useflag == _USEDENTRY ? entry._size : 0;
    }
    return double(used) / (1024 * 1024);
#else
    // Elsewhere mallinfo2's uordblks gives the allocated bytes directly; dividing by 1024 * 1024
    // turns, for example, 3145728 bytes into 3.0 MiB.
    return double(mallinfo2().uordblks) / (1024 * 1024);
#endif
}

// Hidden windows that still exist are left out, and an unnamed visible window appears as an empty
// string; sorting lets tests compare against a fixed list whatever order Qt keeps its windows in.
QStringList openWindows() {
    QStringList names;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            names << window->objectName();
        }
    }
    names.sort();
    return names;
}

// The window gets a close event as a click on its close box would give it. Pending events then
// run, so whatever the shell does in answer, such as opening the farewell window, has happened
// before the caller checks.
void closeWithCloseBox(QWidget* window) {
    window->close();
    QApplication::processEvents();
}

// The exact text of the update question as the fake records it, its two lines joined by a lone
// carriage return; tests compare it character for character.
const QString kUpdateQuestion = QStringLiteral(
    "There maybe an update to this software available\rDo you want to check for an update?");

// Ann's saved reading, born 30 July 1990: four scrambled lines, each ended with CR LF.
QByteArray annsReading() {
    // Each field is scrambled on its own before its CR LF is appended, so the line ends stay
    // plain; the result is the byte content of a valid saved reading.
    std::string bytes;
    for (const char* line : {"Ann", "July", "30", "1990"}) {
        bytes += scrambleText(line) + "\r\n";
    }
    return QByteArray::fromStdString(bytes);
}

} // namespace

// The test functions are the private slots, which QTest runs in the order declared; each *_data
// slot fills the table of rows for the slot of the same name, which then runs once per row.
class ShellTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and row, and fails it if a window from an earlier test is
    // still visible.
    void init();
    // Runs after every row, so a failed check that returns early still leaves no window open for
    // the next init.
    void cleanup();

    void startShowsTheMainWindowOnly();
    void secondCopyEndsHandingOverItsReading_data();
    void secondCopyEndsHandingOverItsReading();
    void runningCopyOpensAReadingHandedToIt_data();
    void runningCopyOpensAReadingHandedToIt();
    void burstOfHandOversOpensTheLastReadingOnce_data();
    void burstOfHandOversOpensTheLastReadingOnce();
    void launchersStartBringsTheRunningCopyToTheFront();
    void findThenBackGivesAFreshMainWindow_data();
    void findThenBackGivesAFreshMainWindow();
    void accessKeysActAtOnce_data();
    void accessKeysActAtOnce();
    void memoryStaysFlat_data();
    void memoryStaysFlat();
    void signPictureIsDrawnOncePerRun();
    void popupsTakeTheWindowsColours_data();
    void popupsTakeTheWindowsColours();
    void closingAWorkingWindowShowsTheFarewell_data();
    void closingAWorkingWindowShowsTheFarewell();
    void farewellExitAndCloseBoxEndTheProgram_data();
    void farewellExitAndCloseBoxEndTheProgram();
    void aboutIsAModalOverlay();
    void printOpensTheReportModally_data();
    void printOpensTheReportModally();
    void coBrandDraws_data();
    void coBrandDraws();
    void reminderAtStartUp_data();
    void reminderAtStartUp();
    void startUpOpensTheNamedReading_data();
    void startUpOpensTheNamedReading();
    void firstRunStampWhenEndingBeforePaint();
    void windowsOpenCentredWithTheirCornerOnTheScreen();
};

void ShellTest::init() {
    QVERIFY(openWindows().isEmpty());
}

void ShellTest::cleanup() {
    closeAllWindows();
}

// A plain start: only the main window shows, the fake counts one seeding, nothing is said and the
// program has not ended.
void ShellTest::startShowsTheMainWindowOnly() {
    Program program;
    QVERIFY(program.started);
    QCOMPARE(openWindows(), QStringList{"frmMain"});
    QCOMPARE(program.main()->windowTitle(), QString("Zelvorin v1.10"));
    QCOMPARE(program.services.seeds, 1);
    QVERIFY(program.services.messages.empty());
    QCOMPARE(program.services.endings, 0);
    // From the start the style gives the program's own icons, never the icon theme's.
    const QIcon information = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    // Both sides are rendered at 32 by 32 pixels and a device pixel ratio of 1.0, so the images
    // compare pixel for pixel whatever the screen's scale.
    QCOMPARE(information.pixmap(QSize(32, 32), 1.0).toImage(),
             messageIcon(QMessageBox::Information, 1.0).toImage());
}

// Each row pairs the file named at the start with whether the running copy accepts it. told is the
// full message text expected, built with native separators so the path appears as the platform
// writes it.
void ShellTest::secondCopyEndsHandingOverItsReading_data() {
    QTest::addColumn<QString>("file"); // the saved reading named at the start, or empty
    QTest::addColumn<bool>("taken");   // whether the running copy takes what it is handed
    QTest::addColumn<QString>("told"); // the one message shown, or empty for none
    QTest::newRow("no file: the message, nothing told to the running copy")
        << "" << true << "Application is already running";
    QTest::newRow("a file: handed over, nothing shown") << "/readings/ann.zvn" << true << "";
    QTest::newRow("a file that cannot be handed over: said so")
        << "/readings/ann.zvn" << false
        << "Application is already running\r\rThe saved reading \"" +
               QDir::toNativeSeparators("/readings/ann.zvn") +
               "\" could not be handed over to it, so it was not opened. Open it there with "
               "\"Open Previously Saved Reading\".";
}

// Only the second-copy path runs here: start returns false, the one file is handed over when there
// is one, at most one information message appears, and the program ends exactly once without
// opening a window.
void ShellTest::secondCopyEndsHandingOverItsReading() {
    QFETCH(QString, file);
    QFETCH(bool, taken);
    QFETCH(QString, told);
    FakeServices services;
    services.anotherCopyRunning = true;
    services.handOverTaken = taken;
    Shell shell(services, services);
    // Running pending events after start lets any queued message or ending take place before the
    // fake's records are read.
    QVERIFY(!shell.start(file));
    QApplication::processEvents();
    QCOMPARE(services.handedOver, file.isEmpty() ? QStringList{} : QStringList{file});
    QCOMPARE(services.messageTexts(), told.isEmpty() ? QStringList{} : QStringList{told});
    if (!told.isEmpty()) {
        QCOMPARE(services.messages[0].style, MessageStyle::Information);
        QCOMPARE(services.messages[0].owner, QString()); // no window yet
    }
    QCOMPARE(services.endings, 1);
    QVERIFY(openWindows().isEmpty());
    QVERIFY(!services.handOverReceiver);         // it takes nothing handed over itself
    QCOMPARE(services.memorySettings.writes, 0); // no reminder ran
    QVERIFY(services.memorySettings.values.empty());
}

// state picks what the running copy shows when a file arrives, and modal names a window open at
// that moment. A damaged file gives the file-check message instead of a profile.
void ShellTest::runningCopyOpensAReadingHandedToIt_data() {
    QTest::addColumn<QString>("state");    // what the running copy shows when the file comes
    QTest::addColumn<QString>("file");     // ann.zvn (Ann, born 30 July) or damaged.zvn
    QTest::addColumn<QString>("modal");    // the modal window open when it comes, or empty
    QTest::addColumn<QStringList>("told"); // what the user is told
    // The only message a damaged file brings in these rows.
    const QStringList check{QStringLiteral("Please Check The File.")};
    QTest::newRow("main window") << "main"
                                 << "ann.zvn" << QString() << QStringList{};
    QTest::newRow("minimised main window") << "minimised main"
                                           << "ann.zvn" << QString() << QStringList{};
    QTest::newRow("result window of another reading") << "result"
                                                      << "ann.zvn" << QString() << QStringList{};
    QTest::newRow("farewell window") << "farewell"
                                     << "ann.zvn" << QString() << QStringList{};
    QTest::newRow("main window, a damaged file") << "main"
                                                 << "damaged.zvn" << QString() << check;
    QTest::newRow("minimised main window, a damaged file") << "minimised main"
                                                           << "damaged.zvn" << QString() << check;
    QTest::newRow("about window open: after it closes") << "main"
                                                        << "ann.zvn"
                                                        << "frmAbout" << QStringList{};
    QTest::newRow("report window open: after it closes") << "result"
                                                         << "ann.zvn"
                                                         << "frmSave" << QStringList{};
}

void ShellTest::runningCopyOpensAReadingHandedToIt() {
    QFETCH(QString, state);
    QFETCH(QString, file);
    QFETCH(QString, modal);
    QFETCH(QStringList, told);
    // Both candidate files are written into a fresh temporary folder, removed when dir goes out of
    // scope; a write counts only if every byte went out.
    QTemporaryDir dir;
    const QByteArray ann = annsReading();
    for (const auto& [name, bytes] :
         {std::pair{"ann.zvn", ann}, std::pair{"damaged.zvn", QByteArray("{\\rtf1 no}\r\n")}}) {
        QFile saved(dir.filePath(name));
        QVERIFY(saved.open(QIODevice::WriteOnly) && saved.write(bytes) == bytes.size());
    }
    Program program;
    QTRY_VERIFY(program.services.handOverReceiver); // once the main window has painted
    // Brings the running copy into this row's state: a result window for another person, the
    // farewell window after the main window is closed, or a minimised main window.
    if (state == "result") {
        program.find("Bob", "March", "5");
    } else if (state == "farewell") {
        closeWithCloseBox(program.main());
        QVERIFY(program.shell.farewellWindow());
    } else if (state == "minimised main") {
        program.main()->showMinimized();
        QApplication::processEvents();
    }
    const QString path = dir.filePath(file);

    if (modal.isEmpty()) {
        // The shell's registered receiver is called directly with the path, as a hand-over from
        // another copy delivers it.
        program.services.handOverReceiver({path});
    } else {
        // onNextModal takes a callback for the next modal window to open. The hand-over is
        // delivered while that window is open, and after 300 ms the window and the current reading
        // must both be unchanged: still empty on the main window, or the earlier person's on the
        // result window. Only after the window closes is the reading expected to open.
        onNextModal([&](QWidget* window) {
            QCOMPARE(window->objectName(), modal);
            program.services.handOverReceiver({path});
            QTest::qWait(300);
            // Nothing moves while the modal window is open.
            QVERIFY(window->isVisible());
            QCOMPARE(program.shell.reading().PersonName,
                     std::string(state == "result" ? "Bob" : ""));
            window->close();
        });
        // The about window opens from the main window's menu and the report window from the result
        // window's Print button, matching each row's state.
        if (modal == "frmAbout") {
            menuItem(program.main(), "mnuAbout")->trigger();
        } else {
            QTest::mouseClick(child<QPushButton>(program.result(), "cmdPrint"), Qt::LeftButton);
        }
    }

    // Only ann.zvn yields a profile: the result window must show the saved person with the sun
    // sign Leo and be the only window. A damaged file leaves the main window alone on screen,
    // owning the file-check message.
    const bool opens = file == "ann.zvn";
    QWidget* front = nullptr;
    if (opens) {
        QTRY_COMPARE(program.shell.reading().PersonName, std::string("Ann"));
        QVERIFY(program.result() && program.result()->isVisible());
        QCOMPARE(child<QLabel>(program.result(), "lblSunSign")->text(), QString("Leo"));
        QCOMPARE(openWindows(), QStringList{"frmZelvorin"});
        front = program.result();
    } else {
        QTRY_COMPARE(program.services.messageTexts(), told);
        QCOMPARE(program.services.messages.back().owner, QString("frmMain"));
        QCOMPARE(openWindows(), QStringList{"frmMain"});
        front = program.main();
    }
    QCOMPARE(program.services.messageTexts(), told);
    // Whichever window ends up in front must also be restored if it was minimised. Activation goes
    // through the window system, hence the retrying compare.
    QVERIFY(!(front->windowState() & Qt::WindowMinimized));
    QTRY_COMPARE(QApplication::activeWindow(), front); // it comes to the front
    QCOMPARE(program.services.endings, 0);
    QVERIFY(program.services.dialogs.isEmpty()); // no Open dialog: the file is named
}

// Many hand-overs in a row (a file manager's selection of hundreds, a script calling in a loop):
// the running copy opens only the last reading, and builds no window for those before it; an
// address that is not a local file is told once for each burst, not for each address.
void ShellTest::burstOfHandOversOpensTheLastReadingOnce_data() {
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("spacingMs"); // between two hand-overs; 0: all at once
    QTest::addColumn<bool>("refused");  // each names, besides, an address that is refused
    // A burst all at once, a burst spread 10 ms apart (100 × 10 ms, about one second), and a burst
    // in which every call also carries a refused address; that row must still give exactly one
    // message.
    QTest::newRow("1000 hand-overs at once") << 1000 << 0 << false;
    QTest::newRow("100 hand-overs 10 ms apart") << 100 << 10 << false;
    QTest::newRow("100 hand-overs with refused addresses") << 100 << 0 << true;
}

void ShellTest::burstOfHandOversOpensTheLastReadingOnce() {
    QFETCH(int, calls);
    QFETCH(int, spacingMs);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    QFile saved(dir.filePath("ann.zvn"));
    const QByteArray ann = annsReading();
    QVERIFY(saved.open(QIODevice::WriteOnly) && saved.write(ann) == ann.size());
    saved.close();
    Program program;
    QTRY_VERIFY(program.services.handOverReceiver);
    // Counts Show events of windows anywhere in the application. Returning false passes every
    // event on to its receiver, so counting changes nothing.
    struct ShownCounter : QObject {
        int shown = 0;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* widget = qobject_cast<QWidget*>(watched);
            // The bool adds as 0 or 1, so only windows being shown raise the count.
            shown += event->type() == QEvent::Show && widget && widget->isWindow();
            return false;
        }
    } counter;
    qApp->installEventFilter(&counter);
    // With 1000 calls, calls 0 to 998 name damaged.zvn, which was never written, and call 999
    // names ann.zvn. Any earlier call that was actually opened would bring the file-check message,
    // so its absence shows they were skipped.
    for (int call = 0; call < calls; ++call) {
        // Readings that are not there first: each one opened would say so.
        const QString path = dir.filePath(call + 1 < calls ? "damaged.zvn" : "ann.zvn");
        program.services.handOverReceiver({path, refused});
        if (spacingMs > 0) {
            QTest::qWait(spacingMs);
        }
    }
    QTRY_COMPARE(program.shell.reading().PersonName, std::string("Ann"));
    // Waiting twice the burst interval gives any reading still queued from the burst time to open
    // and show a window or message before the counts are read.
    QTest::qWait(2 * kHandOverBurstMs); // nothing more comes
    qApp->removeEventFilter(&counter);
    QCOMPARE(openWindows(), QStringList{"frmZelvorin"});
    // The result window, and the main window it opens from; the message box is the fake's.
    QVERIFY2(counter.shown <= 2, qPrintable(QString::number(counter.shown)));
    QCOMPARE(program.services.messageTexts(),
             refused ? QStringList{"Please Check The File."} : QStringList{});
}

// A launcher's start asked of the running copy on the bus (Activate) brings its window to the
// front, restored if it was minimised, and opens, builds and says nothing.
void ShellTest::launchersStartBringsTheRunningCopyToTheFront() {
    // Three activations in a row check that repeated requests neither build a second window nor
    // stack up messages; the minimised result window must come back restored and active.
    Program program;
    QTRY_VERIFY(program.services.activateReceiver);
    program.find("Ann", "March", "5");
    QWidget* result = program.result();
    result->showMinimized();
    QApplication::processEvents();
    for (int call = 0; call < 3; ++call) {
        program.services.activateReceiver();
    }
    QVERIFY(!(result->windowState() & Qt::WindowMinimized));
    QTRY_COMPARE(QApplication::activeWindow(), result);
    QCOMPARE(openWindows(), QStringList{"frmZelvorin"});
    // The same pointer shows the window was brought forward, not rebuilt.
    QCOMPARE(program.result(), result);
    QVERIFY(program.services.messages.empty());
    QCOMPARE(program.services.endings, 0);
}

void ShellTest::findThenBackGivesAFreshMainWindow_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("Back button") << false;
    QTest::newRow("File menu Back") << true;
}

// A draw of 0 puts the co-branding label in front on the first main window. After Back, the
// rebuilt main window is expected in the layout's own order, with a blank form.
void ShellTest::findThenBackGivesAFreshMainWindow() {
    QFETCH(bool, fromMenu);
    Program program([](FakeServices& services) { services.draws = {0.0f}; }); // co-brand front
    program.find("Ann", "March", "21", "1990");
    QCOMPARE(openWindows(), QStringList{"frmZelvorin"});

    if (fromMenu) {
        menuItem(program.result(), "mnuBack")->trigger();
    } else {
        QTest::mouseClick(child<QPushButton>(program.result(), "cmdBack"), Qt::LeftButton);
    }
    QApplication::processEvents();
    QCOMPARE(openWindows(), QStringList{"frmMain"});
    MainWindow* main = program.main();
    QCOMPARE(child<QLineEdit>(main, "txtName")->text(), QString());
    QCOMPARE(child<QComboBox>(main, "cboMonth")->currentText(), QString("January"));
    QCOMPARE(child<QComboBox>(main, "cboDate")->currentText(), QString("1"));
    QCOMPARE(child<QComboBox>(main, "cboYear")->currentText(), QString("1900"));
    // The layout's order again: the home-business offer in front.
    QWidget* front =
        child(main, "fraFullBrand")->childAt(child(main, "lblFullBrand")->geometry().center());
    QCOMPARE(front->objectName(), QString("lblFullBrand"));
    // The reading survives the switch.
    QCOMPARE(program.shell.reading().PersonName, std::string("Ann"));
    // No link was clicked, so no address may have been opened by the switch.
    QVERIFY(program.services.openedAddresses.isEmpty());
}

void ShellTest::accessKeysActAtOnce_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("result");
    QTest::newRow("Alt+F on the main window finds") << "main" << int(Qt::Key_F) << "frmZelvorin";
    QTest::newRow("Alt+O on the main window asks for a file")
        << "main" << int(Qt::Key_O) << "file dialog";
    QTest::newRow("Alt+B on the result window goes back")
        << "result" << int(Qt::Key_B) << "frmMain";
    QTest::newRow("Alt+X on the result window says farewell")
        << "result" << int(Qt::Key_X) << "frmFarewell";
}

// A button's access key acts while its key press is handled, with no event loop run after it:
// nothing waits for Qt's 100 ms pressed look.
void ShellTest::accessKeysActAtOnce() {
    // The key goes to the focused widget of the active window, and the outcome is checked straight
    // away with no event processing in between. An action deferred to a timer or to the next loop
    // pass would fail here.
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(QString, result);
    Program program;
    // A name is filled in first so that Find on the main window has something to search with.
    child<QLineEdit>(program.main(), "txtName")->setText(QStringLiteral("Ann"));
    if (window == "result") {
        program.find("Ann", "May", "5");
    }
    QWidget* shown = window == "main" ? static_cast<QWidget*>(program.main()) : program.result();
    // Waiting until the window is active makes sure the key press reaches it and not another
    // window.
    QVERIFY(QTest::qWaitForWindowActive(shown));
    QTest::keyClick(shown->focusWidget(), Qt::Key(key), Qt::AltModifier);
    if (result == "file dialog") {
        QCOMPARE(program.services.dialogs.size(), 1);
    } else {
        QCOMPARE(openWindows(), QStringList{result});
    }
}

// Back and forth between the working windows a hundred times, each window painted, keeps the
// heap where it was after the first few rounds (glibc's count of bytes in use). The shell drops
// the style's cached pixmaps at each switch, which costs nothing only while no control of a new
// window shares its palette's cache key with the window before: checked first.
void ShellTest::memoryStaysFlat_data() {
    QTest::addColumn<bool>("report"); // rounds of the report opened and closed, or of Back and Find
    QTest::newRow("find, then back") << false;
    QTest::newRow("the report opened and closed") << true;
}

void ShellTest::memoryStaysFlat() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer's allocator keeps its own books");
#else
    QFETCH(bool, report);
    Program program;
    // Gathers the palette cache key of every child control of a window; two windows whose sets do
    // not intersect share no cached palette entry.
    const auto paletteKeys = [](QWidget* window) {
        QSet<qint64> keys;
        for (QWidget* control : window->findChildren<QWidget*>()) {
            keys.insert(control->palette().cacheKey());
        }
        return keys;
    };
    // Two result windows are built in turn and compared. This is the precondition the heap
    // measurement rests on.
    program.find("Ann", "March", "21", "1990");
    const QSet<qint64> firstKeys = paletteKeys(program.result());
    QTest::mouseClick(child<QPushButton>(program.result(), "cmdBack"), Qt::LeftButton);
    program.find("Ann", "March", "21", "1990");
    QVERIFY(!paletteKeys(program.result()).intersects(firstKeys));
    // Find-and-Back rounds begin from the main window, so the second result window is left first;
    // report rounds stay on the result window.
    if (!report) {
        QTest::mouseClick(child<QPushButton>(program.result(), "cmdBack"), Qt::LeftButton);
    }

    // One round is either opening the report modally from the result window, letting it paint and
    // closing it in the modal callback, or a find followed by Back, with each window painted
    // before the next step.
    const auto round = [&] {
        if (report) {
            onNextModal([](QWidget* modal) {
                QVERIFY(QTest::qWaitForWindowExposed(modal));
                QApplication::processEvents();
                modal->close();
            });
            QTest::mouseClick(child<QPushButton>(program.result(), "cmdPrint"), Qt::LeftButton);
            QVERIFY(QTest::qWaitForWindowExposed(program.result()));
            QApplication::processEvents();
            return;
        }
        program.find("Ann", "March", "21", "1990");
        QVERIFY(QTest::qWaitForWindowExposed(program.result()));
        QApplication::processEvents();
        QTest::mouseClick(child<QPushButton>(program.result(), "cmdBack"), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(program.main()));
        QApplication::processEvents();
        // Deferred deletions are delivered here, so windows dropped in this round are freed within
        // the round instead of accumulating until a later event loop pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Five warm-up rounds let one-off allocations settle before the baseline is taken.
    for (int i = 0; i < 5; ++i) {
        round();
    }
    const double before = heapInUseMiB();
    for (int i = 0; i < 100; ++i) {
        round();
    }
    const double after = heapInUseMiB();
    // The bound allows under 1 MiB over 100 rounds, about 10 KiB per round (1048576 / 100 ≈ 10486
    // bytes). The message gives both readings to one decimal place.
    QVERIFY2(after - before < 1.0, qPrintable(QStringLiteral("the heap grew from %1 to %2 MiB")
                                                  .arg(before, 0, 'f', 1)
                                                  .arg(after, 0, 'f', 1)));
#endif
}

// A sign's picture is decoded once in a run: the windows that show it again, after Back and
// another find, show the same pixmap.
void ShellTest::signPictureIsDrawnOncePerRun() {
    // Pixmaps report the same cacheKey only when they share data, so equal keys show the second
    // result window reuses the first picture. The second find uses another name and birthday, yet
    // must show the same picture.
    Program program;
    program.find("Ann", "March", "21", "1990");
    const qint64 first = child<QLabel>(program.result(), "picSunSign")->pixmap().cacheKey();
    QTest::mouseClick(child<QPushButton>(program.result(), "cmdBack"), Qt::LeftButton);
    program.find("Bea", "April", "2", "1991");
    QCOMPARE(child<QLabel>(program.result(), "picSunSign")->pixmap().cacheKey(), first);
}

// The rows cover a combo box's drop-down and the context menus of text boxes in three different
// windows.
void ShellTest::popupsTakeTheWindowsColours_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::newRow("the month list's drop-down") << "main"
                                                << "cboMonth";
    QTest::newRow("the name box's menu") << "main"
                                         << "txtName";
    QTest::newRow("a trait box's menu") << "result"
                                        << "txtPositiveTraits";
    QTest::newRow("the report box's menu") << "report"
                                           << "RTB";
}

// Under a dark desktop theme the windows keep their light look, and so do the windows of their
// own that they open: a date list's drop-down and the context menus of the text boxes.
void ShellTest::popupsTakeTheWindowsColours() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    // The palette in force before the test is kept and put back at the end, so later tests see the
    // usual colours.
    const QPalette light = QApplication::palette();
    // QPalette's constructor takes windowText, button, light, dark, mid, text, brightText, base
    // and window in this order, giving light text on dark grounds.
    QPalette dark(QColor(238, 238, 236), QColor(53, 53, 53), QColor(80, 80, 80), QColor(20, 20, 20),
                  QColor(40, 40, 40), QColor(238, 238, 236), Qt::white, QColor(36, 36, 36),
                  QColor(50, 50, 50));
    QApplication::setPalette(dark); // as the desktop's theme gives it
    Program program;
    program.find("Ann", "May", "5");
    // The report window is built directly and shown without a modal loop, so the test keeps
    // running while it is open; the unique_ptr deletes it when the test ends.
    std::unique_ptr<ReportWindow> report;
    QWidget* shown = program.result();
    if (window == "main") {
        QTest::mouseClick(child<QPushButton>(program.result(), "cmdBack"), Qt::LeftButton);
        shown = program.main();
    } else if (window == "report") {
        report = std::make_unique<ReportWindow>(program.services, program.shell.reading());
        report->show();
        shown = report.get();
    }
    QVERIFY(QTest::qWaitForWindowActive(shown));
    QWidget* opener = child(shown, qPrintable(control));
    // A combo box opens its list with showPopup. Any other control gets a keyboard-reason
    // context-menu event at its centre, the event the menu key sends, carrying the global position
    // where the menu is placed.
    if (auto* list = qobject_cast<QComboBox*>(opener)) {
        list->showPopup();
    } else {
        opener->setFocus();
        const QPoint middle = opener->rect().center();
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, middle, opener->mapToGlobal(middle));
        QApplication::sendEvent(opener, &menuKey);
    }
    // The popup appears through the event queue, so the check retries until Qt reports an active
    // popup.
    QTRY_VERIFY(QApplication::activePopupWidget());
    QWidget* popup = QApplication::activePopupWidget();
    const QPalette colours = popup->palette();
    // The popup's Base and Text must equal the window's own colours, not the dark application
    // palette's. Its window text must be black and its background light: lightness runs from 0 to
    // 255, so above 200 rules out the greys of 20 to 80 set above.
    for (const auto role : {QPalette::Base, QPalette::Text}) {
        QCOMPARE(colours.color(role), shown->palette().color(role));
    }
    QCOMPARE(colours.color(QPalette::WindowText), QColor(Qt::black));
    QVERIFY2(colours.color(QPalette::Window).lightness() > 200,
             qPrintable(colours.color(QPalette::Window).name()));
    popup->close();
    QApplication::setPalette(light);
}

// Each way out of each working window: the File menu's Exit, the result window's Exit button and
// the close box.
void ShellTest::closingAWorkingWindowShowsTheFarewell_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("how");
    QTest::newRow("main: File Exit") << "main"
                                     << "menu";
    QTest::newRow("main: close box") << "main"
                                     << "close box";
    QTest::newRow("result: Exit button") << "result"
                                         << "button";
    QTest::newRow("result: File Exit") << "result"
                                       << "menu";
    QTest::newRow("result: close box") << "result"
                                       << "close box";
}

// Every way of leaving a working window leads to the farewell window alone; the program must not
// end, and nothing is said or opened yet.
void ShellTest::closingAWorkingWindowShowsTheFarewell() {
    QFETCH(QString, window);
    QFETCH(QString, how);
    Program program;
    if (window == "result") {
        program.find("Ann", "May", "5");
    }
    QWidget* working = window == "main" ? static_cast<QWidget*>(program.main()) : program.result();
    if (how == "menu") {
        menuItem(working, "mnuExit")->trigger();
    } else if (how == "button") {
        QTest::mouseClick(child<QPushButton>(working, "cmdExit"), Qt::LeftButton);
    } else {
        closeWithCloseBox(working);
    }
    QApplication::processEvents();
    QCOMPARE(openWindows(), QStringList{"frmFarewell"});
    QCOMPARE(program.services.endings, 0);
    QVERIFY(program.services.messages.empty());
    QVERIFY(program.services.openedAddresses.isEmpty());
}

void ShellTest::farewellExitAndCloseBoxEndTheProgram_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Exit button") << false;
    QTest::newRow("close box") << true;
}

// Closing the main window brings up the farewell window, which must stay on top and show without
// taking focus. Either of its ways out ends the program once and leaves no window visible.
void ShellTest::farewellExitAndCloseBoxEndTheProgram() {
    QFETCH(bool, closeBox);
    Program program;
    closeWithCloseBox(program.main());
    FarewellWindow* farewell = program.shell.farewellWindow();
    QVERIFY(farewell);
    QVERIFY(farewell->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(farewell->testAttribute(Qt::WA_ShowWithoutActivating));
    if (closeBox) {
        closeWithCloseBox(farewell);
    } else {
        QTest::mouseClick(child<QPushButton>(farewell, "cmdClose"), Qt::LeftButton);
    }
    QApplication::processEvents();
    QCOMPARE(program.services.endings, 1);
    QVERIFY(openWindows().isEmpty());
}

void ShellTest::aboutIsAModalOverlay() {
    Program program;
    program.find("Ann", "July", "30");
    QTabBar* tabs = child<QTabBar>(program.result(), "Tabs");
    // Tab 1 is chosen first so the test can show that the about window leaves the result window's
    // state alone.
    tabs->setCurrentIndex(1);

    bool sawModal = false;
    // The callback runs while the about window is open. Both links must open their pages without
    // closing it, and Return acts on OK because OK holds the focus.
    onNextModal([&](QWidget* modal) {
        sawModal = true;
        QCOMPARE(modal->objectName(), QString("frmAbout"));
        QVERIFY(modal->isModal());
        QCOMPARE(modal->focusWidget(), child(modal, "cmdOK"));
        QTest::mouseClick(child(modal, "lblHomePage"), Qt::LeftButton);
        QTest::mouseClick(child(modal, "lblCobrand"), Qt::LeftButton);
        QVERIFY(modal->isVisible());            // links leave it open
        QTest::keyClick(modal, Qt::Key_Return); // OK has the focus
    });
    menuItem(program.result(), "mnuAbout")->trigger();
    // sawModal proves the callback ran at all; without it, the checks inside it would be skipped
    // silently.
    QVERIFY(sawModal);
    QCOMPARE(openWindows(), QStringList{"frmZelvorin"});
    QCOMPARE(tabs->currentIndex(), 1);
    // The two pages must be opened in the order their labels were clicked.
    QCOMPARE(program.services.openedAddresses,
             (QStringList{expectedPage("home-page"), expectedPage("fully-branded")}));
}

void ShellTest::printOpensTheReportModally_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("Print button") << false;
    QTest::newRow("File menu Print") << true;
}

void ShellTest::printOpensTheReportModally() {
    QFETCH(bool, fromMenu);
    Program program;
    program.find("Ann", "July", "30");
    QString reportText;
    // The report text is read from the RTB box while the modal window is still open; closing it
    // returns control to the test.
    onNextModal([&](QWidget* modal) {
        QCOMPARE(modal->objectName(), QString("frmSave"));
        reportText = child<QTextEdit>(modal, "RTB")->toPlainText();
        modal->close();
    });
    if (fromMenu) {
        menuItem(program.result(), "mnuPrint")->trigger();
    } else {
        QTest::mouseClick(child<QPushButton>(program.result(), "cmdPrint"), Qt::LeftButton);
    }
    // The report's first line names the person of the current reading.
    QVERIFY(reportText.startsWith("Name: Ann\n"));
    QCOMPARE(openWindows(), QStringList{"frmZelvorin"});
}

// Going by the row names, a draw maps to a whole number from 1 to 7. Odd numbers put the
// co-branding label in front, even ones the full brand, and 7 the layout's order, which also shows
// the full brand. A draw landing exactly halfway, such as 1/12, goes to the even neighbour.
void ShellTest::coBrandDraws_data() {
    QTest::addColumn<float>("draw");
    QTest::addColumn<QString>("front");
    QTest::newRow("0 gives 1: co-brand") << 0.0f << "lblCobrand";
    QTest::newRow("1/12 is halfway, goes to 2: full brand") << 1.0f / 12 << "lblFullBrand";
    QTest::newRow("0.3 gives 3: co-brand") << 0.3f << "lblCobrand";
    QTest::newRow("5/12 is halfway, goes to 4: full brand") << 5.0f / 12 << "lblFullBrand";
    QTest::newRow("0.7 gives 5: co-brand") << 0.7f << "lblCobrand";
    QTest::newRow("0.85 gives 6: full brand") << 0.85f << "lblFullBrand";
    QTest::newRow("11/12 is halfway, goes to 6") << 11.0f / 12 << "lblFullBrand";
    QTest::newRow("0.99 gives 7: layout order") << 0.99f << "lblFullBrand";
}

void ShellTest::coBrandDraws() {
    QFETCH(float, draw);
    QFETCH(QString, front);
    // The draw is queued in the fake before start, so the first main window takes it.
    Program program([draw](FakeServices& services) { services.draws = {draw}; });
    MainWindow* main = program.main();
    QWidget* frame = child(main, "fraFullBrand");
    LinkLabel* shown =
        qobject_cast<LinkLabel*>(frame->childAt(child(main, "lblFullBrand")->geometry().center()));
    QVERIFY(shown);
    QCOMPARE(shown->objectName(), front);
    // Clicking the label in front must open the page that belongs to it, and only that page.
    QTest::mouseClick(shown, Qt::LeftButton);
    const QString page = front == "lblCobrand" ? "co-brand" : "fully-branded";
    QCOMPARE(program.services.openedAddresses, QStringList{expectedPage(page)});
}

// 1000 in the first column marks no stored stamp; otherwise the stamp is written that many days
// from the fake's today. 14 days off leaves things alone, while 15 days back or ahead asks the
// question and restamps to today; Yes also opens the download page.
void ShellTest::reminderAtStartUp_data() {
    QTest::addColumn<int>("stampDaysFromToday"); // 1000 for no stamp
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("opensDownloadPage");
    QTest::addColumn<QString>("stampAfter");
    QTest::newRow("first run: stamp today, no message")
        << 1000 << MessageAnswer::No << false << false << "2026-12-12";
    QTest::newRow("14 days ago: nothing")
        << -14 << MessageAnswer::No << false << false << "2026-11-28";
    QTest::newRow("15 days ago, No") << -15 << MessageAnswer::No << true << false << "2026-12-12";
    QTest::newRow("15 days ago, Yes") << -15 << MessageAnswer::Yes << true << true << "2026-12-12";
    QTest::newRow("15 days ahead, No") << 15 << MessageAnswer::No << true << false << "2026-12-12";
}

void ShellTest::reminderAtStartUp() {
    QFETCH(int, stampDaysFromToday);
    QFETCH(MessageAnswer, answer);
    QFETCH(bool, asks);
    QFETCH(bool, opensDownloadPage);
    QFETCH(QString, stampAfter);

    bool mainShownDuringMessage = true;
    // The setup callback runs on the fake before the program starts. It stores the stamp, queues
    // the answer, and records whether the main window is visible at the moment the message
    // appears.
    Program program([&](FakeServices& services) {
        if (stampDaysFromToday != 1000) {
            using namespace std::chrono;
            // Adding days to sys_days and converting back to year_month_day does calendar
            // arithmetic, so an offset of -15 crosses month ends correctly; formatStamp then gives
            // the stored form.
            writeSetting(services.memorySettings, kReminderSetting,
                         formatStamp(year_month_day{sys_days{services.todayDate} +
                                                    days{stampDaysFromToday}}));
        }
        services.answers = {answer};
        services.onMessage = [&](const QString&) {
            mainShownDuringMessage = openWindows().contains("frmMain");
        };
    });

    QCOMPARE(program.services.messageTexts(), asks ? QStringList{kUpdateQuestion} : QStringList{});
    if (asks) {
        QCOMPARE(program.services.messages[0].style, MessageStyle::YesNoQuestion);
        QVERIFY(!mainShownDuringMessage); // the reminder runs before the main window shows
    }
    QCOMPARE(program.services.openedAddresses,
             opensDownloadPage ? QStringList{expectedPage("download-web-page")} : QStringList{});
    // A first run's stamp is written once the main window has painted.
    QVERIFY(QTest::qWaitForWindowExposed(program.main()));
    // Rows that ask, and the first-run row, expect today's stamp; the 14-day row keeps the stamp
    // it was given.
    QTRY_COMPARE(
        QString::fromStdString(readSetting(program.services.memorySettings, kReminderSetting)),
        stampAfter);
    QCOMPARE(openWindows(), QStringList{"frmMain"});
}

// The damaged, missing, folder, other-type and upper-case-extension rows all end on the main
// window with one file-check message. Only a lower-case .zvn file holding a valid reading opens a
// profile.
void ShellTest::startUpOpensTheNamedReading_data() {
    QTest::addColumn<QString>("fileName"); // in a fresh folder; empty: no file named
    QTest::addColumn<bool>("anotherCopy");
    QTest::addColumn<bool>("reminderAsks");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("window"); // the one open afterwards
    const QString check = QStringLiteral("Please Check The File.");
    QTest::newRow("a good file: its profile")
        << "ann.zvn" << false << false << QStringList{} << "frmZelvorin";
    QTest::newRow("a good file, after the update question")
        << "ann.zvn" << false << true << QStringList{kUpdateQuestion} << "frmZelvorin";
    QTest::newRow("a damaged file")
        << "damaged.zvn" << false << false << QStringList{check} << "frmMain";
    QTest::newRow("a missing file")
        << "gone.zvn" << false << false << QStringList{check} << "frmMain";
    QTest::newRow("a folder") << "folder.zvn" << false << false << QStringList{check} << "frmMain";
    QTest::newRow("a file of another type")
        << "ann.txt" << false << false << QStringList{check} << "frmMain";
    QTest::newRow("upper-case extension")
        << "ann.ZVN" << false << false << QStringList{check} << "frmMain";
    QTest::newRow("no file") << "" << false << false << QStringList{} << "frmMain";
    QTest::newRow("another copy runs: handed to it, nothing shown")
        << "ann.zvn" << true << false << QStringList{} << "";
}

void ShellTest::startUpOpensTheNamedReading() {
    QFETCH(QString, fileName);
    QFETCH(bool, anotherCopy);
    QFETCH(bool, reminderAsks);
    QFETCH(QStringList, messages);
    QFETCH(QString, window);

    // The same valid bytes go into ann.zvn, ann.txt and ann.ZVN, so those rows differ only by
    // name; gone.zvn is never created and folder.zvn is a directory.
    QTemporaryDir dir;
    const QByteArray ann = annsReading();
    for (const auto& [name, bytes] :
         {std::pair{"ann.zvn", ann}, std::pair{"ann.txt", ann}, std::pair{"ann.ZVN", ann},
          std::pair{"damaged.zvn", QByteArray("{\\rtf1 not a reading}\r\n")}}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    QVERIFY(QDir(dir.path()).mkdir("folder.zvn"));

    FakeServices services;
    services.anotherCopyRunning = anotherCopy;
    services.draws = {0.0f}; // the co-branding offer in front
    // In that row a stored stamp old enough for the reminder to ask at start-up; the other rows
    // start with no stamp, as a first run.
    if (reminderAsks) {
        writeSetting(services.memorySettings, kReminderSetting, "2026-11-01");
    }
    Shell shell(services, services);
    // An empty name becomes a null QString, a start with no file named; otherwise the full path
    // inside the temporary folder is passed.
    const bool started = shell.start(fileName.isEmpty() ? QString() : dir.filePath(fileName));
    QApplication::processEvents();

    QCOMPARE(started, !anotherCopy);
    QCOMPARE(services.messageTexts(), messages);
    QCOMPARE(openWindows(), window.isEmpty() ? QStringList{} : QStringList{window});
    // With another copy running, the shell hands the file over and ends at once, leaving no
    // reading loaded here.
    if (anotherCopy) {
        QCOMPARE(services.endings, 1);
        QVERIFY(services.memorySettings.values.empty()); // no reminder ran
        QVERIFY(shell.reading().PersonName.empty());
        return;
    }
    // The reminder and the draw ran as at any start; a first run's stamp follows the first paint.
    QTRY_COMPARE(QString::fromStdString(readSetting(services.memorySettings, kReminderSetting)),
                 QString("2026-12-12"));
    QVERIFY(services.draws.empty()); // the promotional draw was made
    QCOMPARE(services.endings, 0);
    QVERIFY(services.dialogs.isEmpty()); // no Open dialog: the file is named
    // A profile row checks the result window and the loaded reading; every other row must leave a
    // blank main window and no reading.
    if (window == "frmZelvorin") {
        QCOMPARE(child<QLabel>(shell.resultWindow(), "lblSunSign")->text(), QString("Leo"));
        QCOMPARE(shell.reading().PersonName, std::string("Ann"));
        QCOMPARE(shell.reading().BirthYear, std::string("1990"));
    } else {
        MainWindow* main = shell.mainWindow();
        QCOMPARE(child<QLineEdit>(main, "txtName")->text(), QString());
        QCOMPARE(child<QComboBox>(main, "cboMonth")->currentText(), QString("January"));
        QVERIFY(shell.reading().PersonName.empty());
    }
}

void ShellTest::firstRunStampWhenEndingBeforePaint() {
    // The program ends before its main window was ever painted: the stamp is not lost.
    Program program;
    // unloadAllAndEnd is called straight after start, before any paint has run; the first-run
    // stamp must still be written, and the program ended once.
    program.shell.unloadAllAndEnd();
    QCOMPARE(QString::fromStdString(readSetting(program.services.memorySettings, kReminderSetting)),
             QString("2026-12-12"));
    QCOMPARE(program.services.endings, 1);
}

// Each top-level window opens centred on the screen; one larger than the screen (a small screen,
// or a large scale factor: this test runs again at scale 3) keeps its top-left corner, and so
// its title bar, on it.
void ShellTest::windowsOpenCentredWithTheirCornerOnTheScreen() {
    // The available geometry leaves out desktop panels, so windows are judged against the usable
    // area only.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // A window is placed before it has a frame; the frame it then gets may shift its centre.
    constexpr int kFrameSlack = 4;
    Program program;
    QVERIFY(program.main());
    // Each frame is taken right after its window shows, before later steps could move it.
    const QRect mainFrame = program.main()->frameGeometry();
    program.find("Ann", "May", "5");
    QWidget* result = program.result();
    QVERIFY(result);
    const QRect resultFrame = result->frameGeometry();
    closeWithCloseBox(result); // and the farewell window opens
    QWidget* farewell = nullptr;
    // The farewell window is not reached through program, so it is found among the visible
    // top-level windows by its object name.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == "frmFarewell") {
            farewell = window;
        }
    }
    QVERIFY(farewell);
    // Each frame's top-left corner must lie on the usable area. A frame that fits is centred
    // within kFrameSlack pixels on that axis, and one too large starts at the area's left or top
    // edge. For example, an 800-pixel-wide frame on a 1920-pixel area must have its centre within
    // 4 pixels of the area's, which puts its left edge near 560.
    for (const QRect& frame : {mainFrame, resultFrame, farewell->frameGeometry()}) {
        const QString where = QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height())
                                  .arg(available.width())
                                  .arg(available.height());
        QVERIFY2(available.contains(frame.topLeft()), qPrintable(where));
        if (frame.width() <= available.width()) {
            QVERIFY2(qAbs(frame.center().x() - available.center().x()) <= kFrameSlack,
                     qPrintable(where));
        } else {
            QVERIFY2(frame.left() == available.left(), qPrintable(where));
        }
        if (frame.height() <= available.height()) {
            QVERIFY2(qAbs(frame.center().y() - available.center().y()) <= kFrameSlack,
                     qPrintable(where));
        } else {
            QVERIFY2(frame.top() == available.top(), qPrintable(where));
        }
    }
}

// QTEST_MAIN creates the application object and runs every test slot of ShellTest.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"
