#include "ui/style/window_style.h"
#include "ui/windows/about_window.h"
#include "ui/windows/farewell_window.h"
#include "ui/windows/report_window.h"
#include "window_test_support.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <climits>
#include <cmath>
#include <vector>

using namespace zelvorin;
using namespace zelvorin::testing;

namespace {

// The controls the keyboard reaches, with what a screen reader calls them.
QStringList unnamedControls(QWidget* window) {
    QStringList unnamed;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(window)) {
            continue;
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed << widget->objectName() + " (" + widget->metaObject()->className() + ")";
        }
    }
    return unnamed;
}

QString accessibleText(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr;
    return text ? text->text(0, text->characterCount()) : QString();
}

// Opens the window a test row names ("main", "result", "travel" for the result window's second
// tab, "report", "about", "farewell") in `program`, active and with its first focus.
QWidget* openWindow(Program& program, const QString& which) {
    QWidget* window = nullptr;
    if (which == "main") {
        window = program.main();
    } else if (which == "result" || which == "travel") {
        program.find("Ann", "May", "5");
        window = program.result();
        if (which == "travel") {
            QTabBar* tabs = child<QTabBar>(window, "Tabs");
            tabs->setFocus();
            QTest::keyClick(tabs, Qt::Key_Right);
        }
    } else if (which == "report") {
        window = new ReportWindow(program.services, program.shell.reading());
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    } else if (which == "about") {
        window = new AboutWindow(program.services);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    } else if (which == "farewell") {
        if (program.main()) {
            program.main()->close();
        } else if (program.result()) {
            program.result()->close();
        }
        window = program.shell.farewellWindow();
    }
    if (window) {
        window->activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(window)); }();
    }
    return window;
}

// Checks what a pressed button or access key did: "refused" (one message), "dialog" (a file
// dialog asked), "main shown", "farewell", "report" (the report window opened), "ended",
// "printed", "closed" (the window that was pressed in closed), "help menu" (a menu dropped
// down), "page" (one page opened).
void checkOutcome(Program& program, const QString& outcome, const QPointer<QWidget>& opened,
                  const bool& reportOpened) {
    const FakeServices& services = program.services;
    if (outcome == "refused") {
        QTRY_COMPARE(services.messages.size(), std::size_t{1});
    } else if (outcome == "dialog") {
        QTRY_COMPARE(services.dialogs.size(), 1);
    } else if (outcome == "main shown") {
        QTRY_VERIFY(program.main() && program.main()->isVisible());
    } else if (outcome == "farewell") {
        QTRY_VERIFY(program.shell.farewellWindow());
    } else if (outcome == "report") {
        QTRY_VERIFY(reportOpened);
    } else if (outcome == "ended") {
        QTRY_COMPARE(services.endings, 1);
    } else if (outcome == "printed") {
        QTRY_COMPARE(services.printed.size(), 1);
    } else if (outcome == "closed") {
        QTRY_VERIFY(!opened);
    } else if (outcome == "help menu") {
        QTRY_VERIFY(QApplication::activePopupWidget());
        QApplication::activePopupWidget()->close();
    } else if (outcome == "page") {
        QTRY_COMPARE(services.openedAddresses.size(), 1);
    } else {
        QFAIL(qPrintable("no such outcome: " + outcome));
    }
}

void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QApplication::processEvents();
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void everyControlHasAName();
    void traitAndReportBoxesAreReadable();
    void keyboardAloneWalksEveryPath();
    void tabWalksWhatIsShown_data();
    void tabWalksWhatIsShown();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void accessKeysDoWhatTheyName_data();
    void accessKeysDoWhatTheyName();
    void escapeLeavesModalWindowsOpen();
    void linkLabelsAreLinks();
    void coveredControlsAreNotAnnounced();
    void listsAndPicturesSayWhatTheyAre();
    void dateListsSpeakTheirValue_data();
    void dateListsSpeakTheirValue();
    void farewellBoxesKeepTheirNames();
    void reportIsADocumentReadFromItsStart();
    void reportLinesAreTheLinesOnScreen_data();
    void reportLinesAreTheLinesOnScreen();
    void tabBarIsNamedAndHoldsItsTabs();
    void windowsSayWhatTheyShow();
    void textStaysReadableUnderADarkTheme();
};

void AccessibilityTest::cleanup() {
    closeAllWindows();
}

void AccessibilityTest::everyControlHasAName() {
    Program program;
    QCOMPARE(unnamedControls(program.main()), QStringList{});
    program.find("Ann", "May", "5");
    QCOMPARE(unnamedControls(program.result()), QStringList{});
    {
        ReportWindow report(program.services, program.shell.reading());
        QCOMPARE(unnamedControls(&report), QStringList{});
        AboutWindow about(program.services);
        QCOMPARE(unnamedControls(&about), QStringList{});
    }
    program.result()->close();
    QCOMPARE(unnamedControls(program.shell.farewellWindow()), QStringList{});

    QAccessibleInterface* name =
        QAccessible::queryAccessibleInterface(child(program.shell.farewellWindow(), "txtEmail"));
    QCOMPARE(name->text(QAccessible::Name), QString("Your Email Address"));
}

void AccessibilityTest::traitAndReportBoxesAreReadable() {
    Program program;
    program.find("Ann", "May", "5");
    for (const char* box : {"txtPositiveTraits", "txtNegativeTraits"}) {
        QPlainTextEdit* traits = child<QPlainTextEdit>(program.result(), box);
        QCOMPARE(accessibleText(traits), traits->toPlainText());
    }
    ReportWindow report(program.services, program.shell.reading());
    report.show();
    QVERIFY(accessibleText(child(&report, "RTB")).startsWith("Name: Ann"));
}

// Find, both tabs, Print, Save, Back and Exit with keys alone.
void AccessibilityTest::keyboardAloneWalksEveryPath() {
    QTemporaryDir dir;
    const QString saved = dir.filePath("ann.zvn");
    Program program([&](FakeServices& services) { services.fileNames = {saved}; });
    QVERIFY(QTest::qWaitForWindowActive(program.main()));

    QTest::keyClicks(QApplication::focusWidget(), "Ann");
    key(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "May"); // the month list
    key(Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(program.result());
    ResultWindow* result = program.result();
    QVERIFY(QTest::qWaitForWindowActive(result));
    QCOMPARE(child<QLabel>(result, "lblSunSign")->text(), QString("Taurus"));

    // From the first trait box to the tabs, and over to the travel page and back.
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("txtPositiveTraits"));
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Tabs"));
    key(Qt::Key_Right);
    QCOMPARE(child<QTabBar>(result, "Tabs")->currentIndex(), 1);
    key(Qt::Key_Left);
    QCOMPARE(child<QTabBar>(result, "Tabs")->currentIndex(), 0);

    // Print opens the report; Alt+S saves it, Escape closes it.
    bool reported = false;
    onNextModal([&](QWidget* report) {
        reported = report->objectName() == "frmSave";
        QVERIFY(QTest::qWaitForWindowActive(report));
        key(Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(QFile::exists(saved)); // an access key clicks its button a moment later
        key(Qt::Key_Escape);
    });
    key(Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(reported);
    QVERIFY(QFile::exists(saved));

    QVERIFY(QTest::qWaitForWindowActive(result)); // the focus is back in the result window
    QCOMPARE(result->focusWidget()->objectName(), QString("Tabs"));
    key(Qt::Key_B, Qt::AltModifier);
    QTRY_VERIFY(program.main());
    QVERIFY(QTest::qWaitForWindowActive(program.main()));
    key(Qt::Key_F10); // the File menu; its one item is Exit
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_X); // E&xit
    QTRY_VERIFY(program.shell.farewellWindow());
    FarewellWindow* farewell = program.shell.farewellWindow();
    farewell->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(farewell));
    key(Qt::Key_X, Qt::AltModifier);
    QTRY_COMPARE(program.services.endings, 1);
}

void AccessibilityTest::tabWalksWhatIsShown_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("walk");
    // Links come after every other control; of the two stacked offers only the one in front.
    QTest::newRow("main window") << "main" << QStringList{"txtName", "cboMonth",    "cboDate",
                                                          "cboYear", "cmdProceed",  "cmdOpen",
                                                          "Label14", "lblFullBrand"};
    // Every value of the page in front after the tabs, so that a screen reader reads it.
    QTest::newRow("result window, sun-sign page")
        << "result"
        << QStringList{
               "txtPositiveTraits", "Tabs",           "lblSunSign",       "lblElement",
               "lblRulingPlanet",   "lblLuckyNumber", "lblLuckyColor",    "lblLuckyDay",
               "lblBirthStone",     "lblQuality",     "lblCompatibility", "lblFamousPersons",
               "txtNegativeTraits", "cmdBack",        "cmdExit",          "cmdPrint",
               "Label14",           "lblFullBrand"};
    QTest::newRow("result window, travel page: the covered page is passed over")
        << "travel" << QStringList{"Tabs",    "lblTravelKind", "lblTravelProfile", "cmdBack",
                                   "cmdExit", "cmdPrint",      "Label14",          "lblFullBrand"};
    QTest::newRow("report window: the report's links are not walked")
        << "report" << QStringList{"RTB", "cmdPrint", "cmdSave", "Label14", "lblFullBrand"};
    QTest::newRow("about window") << "about" << QStringList{"cmdOK", "lblHomePage", "lblCobrand"};
    QTest::newRow("farewell window: Tab leaves the message box")
        << "farewell"
        << QStringList{"cmdClose",      "txtName",    "cmdSubmit", "txtEmail",   "txtFriendEmail",
                       "txtFriendName", "txtMessage", "Check1",    "lblGoToHome"};
}

void AccessibilityTest::tabWalksWhatIsShown() {
    QFETCH(QString, window);
    QFETCH(QStringList, walk);
    Program program;
    QWidget* opened = openWindow(program, window);
    QVERIFY(opened);
    QCOMPARE(tabWalk(opened), walk);
    if (auto* message = opened->findChild<QPlainTextEdit*>("txtMessage")) {
        QVERIFY(!message->toPlainText().contains('\t'));
    }
}

void AccessibilityTest::enterPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("outcome");
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        const char* name = key == Qt::Key_Return ? "Enter" : "keypad Enter";
        QTest::addRow("%s on Find", name) << "main"
                                          << "cmdProceed" << key << "refused";
        QTest::addRow("%s on Open", name) << "main"
                                          << "cmdOpen" << key << "dialog";
        QTest::addRow("%s on Back", name) << "result"
                                          << "cmdBack" << key << "main shown";
        QTest::addRow("%s on the result's Exit", name) << "result"
                                                       << "cmdExit" << key << "farewell";
        QTest::addRow("%s on the result's Print", name) << "result"
                                                        << "cmdPrint" << key << "report";
        QTest::addRow("%s on the farewell's Exit", name) << "farewell"
                                                         << "cmdClose" << key << "ended";
        QTest::addRow("%s on Refer", name) << "farewell"
                                           << "cmdSubmit" << key << "refused";
        QTest::addRow("%s on the report's Save", name) << "report"
                                                       << "cmdSave" << key << "dialog";
        QTest::addRow("%s on the report's Print", name) << "report"
                                                        << "cmdPrint" << key << "printed";
        QTest::addRow("%s on OK", name) << "about"
                                        << "cmdOK" << key << "closed";
    }
}

void AccessibilityTest::enterPressesTheFocusedButton() {
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, outcome);
    Program program;
    QPointer<QWidget> opened = openWindow(program, window);
    QVERIFY(opened);
    QPushButton* pressed = child<QPushButton>(opened, button.toLatin1().constData());
    QVERIFY(pressed);
    pressed->setFocus();
    bool reportOpened = false;
    if (outcome == "report") {
        onNextModal([&](QWidget* modal) { reportOpened = modal->objectName() == "frmSave"; });
    }
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(pressed, Qt::Key(key), modifiers);
    QApplication::processEvents();

    checkOutcome(program, outcome, opened, reportOpened);
}

void AccessibilityTest::accessKeysDoWhatTheyName_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("main: Alt+F finds") << "main" << int(Qt::Key_F) << "refused";
    QTest::newRow("main: Alt+O opens, though Make Money Online is in the menu bar")
        << "main" << int(Qt::Key_O) << "dialog";
    QTest::newRow("main: Alt+H drops the Help menu") << "main" << int(Qt::Key_H) << "help menu";
    QTest::newRow("main: Alt+D donates") << "main" << int(Qt::Key_D) << "page";
    QTest::newRow("result: Alt+P prints") << "result" << int(Qt::Key_P) << "report";
    QTest::newRow("result: Alt+X exits") << "result" << int(Qt::Key_X) << "farewell";
    QTest::newRow("result: Alt+B goes back") << "result" << int(Qt::Key_B) << "main shown";
    QTest::newRow("result: Alt+H drops the Help menu") << "result" << int(Qt::Key_H) << "help menu";
    QTest::newRow("result: Alt+D donates") << "result" << int(Qt::Key_D) << "page";
    QTest::newRow("report: Alt+S saves") << "report" << int(Qt::Key_S) << "dialog";
    QTest::newRow("report: Alt+P prints") << "report" << int(Qt::Key_P) << "printed";
    QTest::newRow("farewell: Alt+X ends") << "farewell" << int(Qt::Key_X) << "ended";
    QTest::newRow("farewell: Alt+N refers") << "farewell" << int(Qt::Key_N) << "refused";
}

// One press of an underlined key does what it names.
void AccessibilityTest::accessKeysDoWhatTheyName() {
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(QString, outcome);
    Program program;
    QPointer<QWidget> opened = openWindow(program, window);
    QVERIFY(opened);
    bool reportOpened = false;
    if (outcome == "report") {
        onNextModal([&](QWidget* modal) { reportOpened = modal->objectName() == "frmSave"; });
    }
    QTest::keyClick(opened->focusWidget(), Qt::Key(key), Qt::AltModifier);
    checkOutcome(program, outcome, opened, reportOpened);
}

void AccessibilityTest::escapeLeavesModalWindowsOpen() {
    Program program;
    program.find("Ann", "May", "5");
    for (const char* which : {"about", "report"}) {
        QPointer<QWidget> window = openWindow(program, which);
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        QVERIFY2(window && window->isVisible(), which);
        window->close(); // the close box does close it
        QTRY_VERIFY(!window);
    }
}

// Every link label, on every window: a link to a screen reader, named by its text, and opened
// once by a click, a double-click, Enter, Space or a reader's press action.
void AccessibilityTest::linkLabelsAreLinks() {
    int links = 0;
    for (const char* which : {"main", "about", "result", "report", "farewell"}) {
        Program program;
        QWidget* window = openWindow(program, which);
        QVERIFY(window);
        for (LinkLabel* link : window->findChildren<LinkLabel*>()) {
            if (!link->isVisibleTo(window)) {
                continue;
            }
            ++links;
            const QString what = window->objectName() + "." + link->objectName();
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(link);
            QCOMPARE(accessible->role(), QAccessible::Link);
            QCOMPARE(accessible->text(QAccessible::Name), link->text());
            QVERIFY2(accessible->state().focusable, qPrintable(what));
            QStringList& opened = program.services.openedAddresses;

            opened.clear();
            accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(opened.size(), 1);
            const QString page = opened.constFirst();

            opened.clear();
            // A double-click as the window system delivers it: press, release, the second
            // press as a double-click, release.
            QTest::mouseClick(link, Qt::LeftButton);
            QTest::mouseDClick(link, Qt::LeftButton);
            QTest::mouseRelease(link, Qt::LeftButton);
            QCOMPARE(opened, QStringList{page});

            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
                opened.clear();
                link->setFocus();
                QTest::keyClick(link, key);
                QCOMPARE(opened, QStringList{page});
            }
        }
        closeAllWindows();
    }
    QCOMPARE(links, 9);
}

bool announced(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible && !accessible->state().invisible;
}

void AccessibilityTest::coveredControlsAreNotAnnounced() {
    Program program([](FakeServices& services) { services.draws = {0.0f}; }); // co-brand in front
    QVERIFY(announced(child(program.main(), "lblCobrand")));
    QVERIFY(!announced(child(program.main(), "lblFullBrand")));

    QWidget* result = openWindow(program, "result");
    QVERIFY(announced(child(result, "txtNegativeTraits")));
    QVERIFY(!announced(child(result, "lblCobrand")));
    // The travel page is built when first shown, so that a reader first reads it visible.
    QVERIFY(!result->findChild<QWidget*>("fraTravel"));
    QTest::keyClick(child(result, "Tabs"), Qt::Key_Right);
    QVERIFY(announced(child(result, "lblTravelProfile")));
    QVERIFY(!announced(child(result, "txtNegativeTraits")));
    QVERIFY(!announced(child(result, "picSunSign")));
    QTest::keyClick(child(result, "Tabs"), Qt::Key_Left);
    QVERIFY(!announced(child(result, "lblTravelProfile")));
    QVERIFY(announced(child(result, "txtNegativeTraits")));
}

void AccessibilityTest::listsAndPicturesSayWhatTheyAre() {
    Program program;
    const auto name = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    QWidget* result = openWindow(program, "result");
    QCOMPARE(name(child(result, "picSunSign")), QString("The sign of Taurus"));
    QWidget* about = openWindow(program, "about");
    QCOMPARE(name(child(about, "picIcon")), QString("Zelvorin icon"));
    about->close();
    QWidget* farewell = openWindow(program, "farewell");
    QVERIFY(farewell);
    QCOMPARE(name(child(farewell, "picFarewellIcon")), QString("Zelvorin icon"));
}

void AccessibilityTest::dateListsSpeakTheirValue_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("items");
    QTest::newRow("month") << "cboMonth"
                           << "Month"
                           << "January"
                           << "February" << 12;
    QTest::newRow("day") << "cboDate"
                         << "Day"
                         << "1"
                         << "2" << 31;
    QTest::newRow("year") << "cboYear"
                          << "Year"
                          << "1900"
                          << "1901" << 151;
}

// Orca names a combo box by its label or name and reads its value from its text, all of it
// selected, so that it speaks a new item as a selected text inserted: "Month, January", then
// "February". (That the change is told is heard by the screen-reader suite: offscreen, Qt
// switches accessibility off and sends no events.)
void AccessibilityTest::dateListsSpeakTheirValue() {
    QFETCH(QString, list);
    QFETCH(QString, name);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, items);
    Program program;
    QVERIFY(QTest::qWaitForWindowActive(program.main()));
    QComboBox* box = child<QComboBox>(program.main(), list.toLatin1().constData());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(accessible->role(), QAccessible::ComboBox);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->text(QAccessible::Description), QString("Birth Day"));
    // No caption names the list in place of its own name (its frame's title may label it).
    for (const auto& [label, relation] : accessible->relations(QAccessible::Label)) {
        QCOMPARE(label->role(), QAccessible::Grouping);
    }
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), first);

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), second);
    QCOMPARE(text->text(0, text->characterCount()), second);
    QCOMPARE(accessible->text(QAccessible::Value), second);
    int start = -1;
    int end = -1;
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(0, int(second.size())));
    child(program.main(), "txtName")->setFocus();
    QCOMPARE(text->selectionCount(), 0); // no selection to gather into what is said of the focus
    text->attributes(2, &start, &end);   // one run, so a reader speaks the value whole
    QCOMPARE(std::pair(start, end), std::pair(0, int(second.size())));

    // The drop-down is made when a reader first asks for the items, not when it counts them.
    QVERIFY(!box->findChild<QAbstractItemView*>());
    QCOMPARE(accessible->childCount(), 1);
    QVERIFY(!box->findChild<QAbstractItemView*>());
    QAccessibleInterface* itemList = accessible->child(0);
    QVERIFY(itemList);
    QCOMPARE(itemList->object(), box->view());
    QCOMPARE(accessible->indexOfChild(itemList), 0);
    QCOMPARE(itemList->tableInterface()->rowCount(), items);
    QCOMPARE(itemList->tableInterface()->cellAt(1, 0)->text(QAccessible::Name), second);
}

// Each box of the form keeps its name while its placeholder is emptied on focus-in. The caret
// of a box showing its placeholder stands at the start, so the emptying moves no caret: Qt tells
// a reader of the focus after the focus-in, and Orca takes a caret that moves before that as the
// focus arriving unannounced, and then names no box.
void AccessibilityTest::farewellBoxesKeepTheirNames() {
    Program program;
    FarewellWindow* farewell = static_cast<FarewellWindow*>(openWindow(program, "farewell"));
    QVERIFY(farewell);
    const std::pair<const char*, const char*> boxes[] = {
        {"txtName", "Your Name"},
        {"txtEmail", "Your Email Address"},
        {"txtFriendEmail", "Friend's Email Address"},
        {"txtFriendName", "Friend's Name"}};
    for (const auto& [box, placeholder] : boxes) {
        QLineEdit* edit = child<QLineEdit>(farewell, box);
        for (int visit = 0; visit < 2; ++visit) { // the placeholder put back counts the same
            QCOMPARE(edit->text(), QString(placeholder));
            QCOMPARE(edit->cursorPosition(), 0);
            edit->setFocus(Qt::TabFocusReason);
            QCOMPARE(edit->text(), QString()); // emptied for typing
            QCOMPARE(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name),
                     QString(placeholder));
            child(farewell, "cmdClose")->setFocus(Qt::TabFocusReason);
        }
    }
}

// The report box is a read-only document whose text a reader reads from its first line.
void AccessibilityTest::reportIsADocumentReadFromItsStart() {
    Program program;
    program.find("Ann", "May", "5");
    ReportWindow report(program.services, program.shell.reading());
    report.show();
    QWidget* box = child(&report, "RTB");
    QCOMPARE(report.focusWidget(), box); // where the focus lands as the window opens
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(accessible->role(), QAccessible::Document);
    QCOMPARE(accessible->text(QAccessible::Name), QString("Report"));
    QVERIFY(accessible->state().readOnly);
    QVERIFY(accessible->state().multiLine);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->cursorPosition(), 0);
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end),
             QString("Name: Ann\n"));
    QCOMPARE(start, 0);
    text->attributes(3, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(0, text->characterCount()));
    QCOMPARE(text->text(0, text->characterCount()),
             child<QTextEdit>(&report, "RTB")->toPlainText());
}

// The lines on screen of the paragraph that holds `offset` in `box`, each as its first offset and
// the next line's, told apart by where the box draws its caret: the positions of one line share
// the caret's height. The paragraph's last line ends after its line break.
std::vector<std::pair<int, int>> screenLines(QTextEdit* box, int offset) {
    const QTextBlock block = box->document()->findBlock(offset);
    std::vector<std::pair<int, int>> lines;
    int top = INT_MIN;
    for (int at = block.position(); at < block.position() + block.length(); ++at) {
        QTextCursor cursor(box->document());
        cursor.setPosition(at);
        const int caretTop = box->cursorRect(cursor).top();
        if (caretTop != top) {
            lines.emplace_back(at, at);
            top = caretTop;
        }
        lines.back().second = at + 1;
    }
    return lines;
}

// The line on screen that holds `offset`.
std::pair<int, int> screenLine(QTextEdit* box, int offset) {
    for (const std::pair<int, int>& line : screenLines(box, offset)) {
        if (offset < line.second) {
            return line;
        }
    }
    return {};
}

void AccessibilityTest::reportLinesAreTheLinesOnScreen_data() {
    QTest::addColumn<QString>("paragraph"); // how it starts
    QTest::addColumn<int>("line");          // the line on screen, -1 for the last
    QTest::addColumn<int>("at");            // where in that line: 0, 1 its middle, 2 its end
    for (const char* paragraph : {"Positive Traits: ", "Negative Traits: "}) {
        QTest::addRow("%sfirst line, first character", paragraph) << paragraph << 0 << 0;
        QTest::addRow("%sfirst line, the blank it was broken at", paragraph) << paragraph << 0 << 2;
        QTest::addRow("%ssecond line, middle", paragraph) << paragraph << 1 << 1;
        QTest::addRow("%slast line, middle", paragraph) << paragraph << -1 << 1;
        QTest::addRow("%slast line, its line break", paragraph) << paragraph << -1 << 2;
    }
}

// A reader asks for the line at the caret as Up or Down moves it, and speaks it: each line it is
// given is one line on screen, never a whole wrapped paragraph, and the lines before and after
// it are its neighbours on screen.
void AccessibilityTest::reportLinesAreTheLinesOnScreen() {
    QFETCH(QString, paragraph);
    QFETCH(int, line);
    QFETCH(int, at);
    Program program;
    program.find("Ann", "May", "5");
    ReportWindow report(program.services, program.shell.reading());
    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    auto* box = child<QTextEdit>(&report, "RTB");
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(box)->textInterface();
    const QString whole = text->text(0, text->characterCount());

    const int paragraphStart = int(whole.indexOf(paragraph));
    QVERIFY(paragraphStart >= 0);
    const std::vector<std::pair<int, int>> lines = screenLines(box, paragraphStart);
    QVERIFY2(lines.size() >= 3, "the paragraph wraps"); // 4 to 7 sentences in a 511-pixel box
    const auto [first, next] = lines[line < 0 ? lines.size() - 1 : std::size_t(line)];
    const int offset = at == 0 ? first : at == 1 ? (first + next) / 2 : next - 1;

    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end),
             whole.mid(first, next - first));
    QCOMPARE(std::pair(start, end), std::pair(first, next));

    // The neighbours: the line above (the blank line before the paragraph, above its first) and
    // the line below (the blank line after it, below its last).
    const QString before = text->textBeforeOffset(offset, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(std::pair(start, end), screenLine(box, first - 1));
    QCOMPARE(before, whole.mid(start, end - start));
    QVERIFY2(line != 0 || before == "\n", qPrintable(before));
    const QString after = text->textAfterOffset(offset, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(std::pair(start, end), screenLine(box, next));
    QCOMPARE(after, whole.mid(start, end - start));
    QVERIFY2(line >= 0 || after == "\n", qPrintable(after));
}

// The tab bar is named by its accessible name and holds its tabs, the current one selected.
void AccessibilityTest::tabBarIsNamedAndHoldsItsTabs() {
    Program program;
    QWidget* result = openWindow(program, "result");
    QTabBar* tabs = child<QTabBar>(result, "Tabs");
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs);
    QCOMPARE(bar->role(), QAccessible::PageTabList);
    QCOMPARE(bar->text(QAccessible::Name), QString("Profile pages"));
    QCOMPARE(bar->childCount(), 2);
    QStringList names;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* tab = bar->child(i);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->parent(), bar);
        QCOMPARE(bar->indexOfChild(tab), i);
        names << tab->text(QAccessible::Name);
    }
    QCOMPARE(names, (QStringList{"Sun Sign Traits", "Travel Traits"}));
    QVERIFY(bar->child(0)->state().selected);

    tabs->setFocus(Qt::TabFocusReason);
    QCOMPARE(bar->focusChild(), bar->child(0));
    QTest::keyClick(tabs, Qt::Key_Right);
    QVERIFY(bar->child(1)->state().selected && bar->child(1)->state().focused);
    QVERIFY(!bar->child(0)->state().selected);
    bar->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(tabs->currentIndex(), 0);
}

// A reader learns which sign is shown from the page around the focus, and each value of the
// page with its caption; the farewell window is a dialog, whose appeal a reader reads.
void AccessibilityTest::windowsSayWhatTheyShow() {
    Program program;
    QWidget* result = openWindow(program, "result");
    QTest::keyClick(child(result, "Tabs"), Qt::Key_Right); // the travel page is built
    const std::pair<const char*, const char*> pages[] = {{"fraSunSign", "Taurus: Sun Sign Traits"},
                                                         {"fraTravel", "Taurus: Travel Traits"}};
    for (const auto& [page, name] : pages) {
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(child(result, page));
        QCOMPARE(accessible->role(), QAccessible::Grouping);
        QCOMPARE(accessible->text(QAccessible::Name), QString(name));
    }
    const std::pair<const char*, const char*> values[] = {
        {"lblElement", "Element"},
        {"lblFamousPersons", "Famous Personalities Born Under this Sign"},
        {"lblTravelKind", "Kind of Travel"},
        {"lblTravelProfile", "Travel Profile"}};
    for (const auto& [value, caption] : values) {
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(child(result, value));
        const auto labels = accessible->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels[0].first->text(QAccessible::Name), QString(caption));
        QCOMPARE(accessible->text(QAccessible::Name), child<QLabel>(result, value)->text());
    }

    QWidget* farewell = openWindow(program, "farewell");
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(farewell);
    QCOMPARE(window->role(), QAccessible::Dialog);
    QStringList labels; // what a reader reads of a dialog: the labels that name no control
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* item = window->child(i);
        if (item->role() == QAccessible::StaticText && item->relations().isEmpty()) {
            labels << item->text(QAccessible::Name);
        }
    }
    QVERIFY(labels.contains(child<QLabel>(farewell, "Label2")->text()));
}

// WCAG's contrast ratio of two colours, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& color) {
        const auto channel = [](double c) {
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
               0.0722 * channel(color.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour behind a control that paints no background of its own: that of the nearest
// container that fills its background.
QColor backgroundBehind(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow()) {
            return w->palette().color(w->backgroundRole());
        }
    }
    return Qt::white;
}

// Each visible, switched-on control that shows text, with its text colour and what lies behind.
struct TextOnBackground {
    QString control;
    QColor text;
    QColor background;
};
QList<TextOnBackground> textColours(QWidget* window) {
    QList<TextOnBackground> found;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        if (!widget->isVisibleTo(window) || !widget->isEnabled()) {
            continue;
        }
        const QPalette& palette = widget->palette();
        const QString name = widget->objectName().isEmpty()
                                 ? QString(widget->metaObject()->className())
                                 : widget->objectName();
        if (qobject_cast<QPushButton*>(widget) || qobject_cast<QComboBox*>(widget)) {
            found.append(
                {name, palette.color(QPalette::ButtonText), palette.color(QPalette::Button)});
        } else if (qobject_cast<QAbstractScrollArea*>(widget) || qobject_cast<QLineEdit*>(widget)) {
            found.append({name, palette.color(QPalette::Text), palette.color(QPalette::Base)});
        } else if (qobject_cast<QLabel*>(widget) || qobject_cast<LinkLabel*>(widget) ||
                   qobject_cast<QGroupBox*>(widget) || qobject_cast<QTabBar*>(widget) ||
                   qobject_cast<QCheckBox*>(widget) || qobject_cast<QMenuBar*>(widget)) {
            found.append({name, palette.color(widget->foregroundRole()), backgroundBehind(widget)});
        } else if (qobject_cast<QMenu*>(widget)) {
            found.append(
                {name, palette.color(QPalette::WindowText), palette.color(QPalette::Window)});
        }
    }
    return found;
}

// A dark desktop theme changes none of the colours the windows paint: every text keeps a
// contrast of at least 4.5:1 against what lies behind it.
void AccessibilityTest::textStaysReadableUnderADarkTheme() {
    const QPalette light = QApplication::palette();
    QPalette dark(Qt::white, QColor(53, 53, 53), QColor(80, 80, 80), QColor(30, 30, 30),
                  QColor(45, 45, 45), Qt::white, Qt::white, QColor(42, 42, 42), QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    QApplication::setPalette(dark);
    QStringList unreadable;
    for (const char* which : {"main", "about", "result", "travel", "report", "farewell"}) {
        Program program;
        QWidget* window = openWindow(program, which);
        QVERIFY(window);
        QList<TextOnBackground> colours = textColours(window);
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            colours << textColours(menu);
        }
        for (const TextOnBackground& pair : colours) {
            const double contrast = contrastRatio(pair.text, pair.background);
            if (contrast < 4.5) {
                unreadable << QString("%1.%2: %3 on %4 (%5:1)")
                                  .arg(window->objectName(), pair.control, pair.text.name(),
                                       pair.background.name())
                                  .arg(contrast, 0, 'f', 1);
            }
        }
        closeAllWindows();
    }
    QApplication::setPalette(light);
    QCOMPARE(unreadable, QStringList{});
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
#include "ui/widgets/link_label.h"
