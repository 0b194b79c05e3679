/*
 * Drives the program's windows through the Program helper and checks them through Qt's
 * accessibility interfaces: each control the Tab key reaches has a name, the trait boxes and the
 * report expose their text, and Find, both tabs, Print, Save, Back and Exit work from keys alone.
 * Keys go to whichever widget holds the focus, so each keyboard step depends on where the one
 * before left it. cleanup closes every window after each test, so none carries over into the next.
 */
#include "report/report_window.h"
#include "ui/about_window.h"
#include "ui/farewell_window.h"
#include "window_test_support.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextEdit>

using namespace zelvorin;
using namespace zelvorin::testing;

namespace {

// The controls the keyboard reaches, with what a screen reader calls them.
QStringList UnnamedControls(QWidget* window) {
    // Each entry reads "objectName (ClassName)", so a failing comparison names the widget to fix.
    QStringList unnamed;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // isVisibleTo(window) asks whether the widget would show with its window, so windows never
        // shown, like the report and about windows below, are checked too.
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(window)) {
            continue;
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        // A widget without an accessible interface counts as unnamed, as does one whose name is
        // only blanks.
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed << widget->objectName() + " (" + widget->metaObject()->className() + ")";
        }
    }
    return unnamed;
}

QString AccessibleText(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr;
    // Reads the whole text, from character 0 to characterCount; without an accessible or text
    // interface the result is an empty string.
    return text ? text->text(0, text->characterCount()) : QString();
}

void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Processing events lets whatever the key started run before the caller checks focus or
    // windows.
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
};

void AccessibilityTest::cleanup() {
    CloseAllWindows();
}

void AccessibilityTest::everyControlHasAName() {
    Program program;
    QCOMPARE(UnnamedControls(program.main()), QStringList{});
    program.Find("Ann", "May", "5");
    QCOMPARE(UnnamedControls(program.result()), QStringList{});
    {
        ReportWindow report(program.shell);
        QCOMPARE(UnnamedControls(&report), QStringList{});
        AboutWindow about(program.shell);
        QCOMPARE(UnnamedControls(&about), QStringList{});
    }
    // Closing the result window is what leads the shell to the farewell window checked next.
    program.result()->close();
    QCOMPARE(UnnamedControls(program.shell.farewellWindow()), QStringList{});

    QAccessibleInterface* name =
        QAccessible::queryAccessibleInterface(Child(program.shell.farewellWindow(), "txtEmail"));
    QCOMPARE(name->text(QAccessible::Name), QString("Your Email Address"));
}

void AccessibilityTest::traitAndReportBoxesAreReadable() {
    Program program;
    program.Find("Ann", "May", "5");
    for (const char* box : {"txtPositiveTraits", "txtNegativeTraits"}) {
        QPlainTextEdit* traits = Child<QPlainTextEdit>(program.result(), box);
        QCOMPARE(AccessibleText(traits), traits->toPlainText());
    }
    ReportWindow report(program.shell);
    report.show();
    // The report must start with the name typed in Find, as read through the accessibility
    // interface.
    QVERIFY(AccessibleText(Child(&report, "RTB")).startsWith("Name: Ann"));
}

// Find, both tabs, Print, Save, Back and Exit with keys alone.
void AccessibilityTest::keyboardAloneWalksEveryPath() {
    QTemporaryDir dir;
    const QString saved = dir.filePath("ann.zvn");
    Program program([&](FakeServices& services) { services.fileNames = {saved}; });
    // Waiting for activation gives the main window the focus, so the typed name lands in its first
    // control.
    QVERIFY(QTest::qWaitForWindowActive(program.main()));

    QTest::keyClicks(QApplication::focusWidget(), "Ann");
    Key(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "May"); // the month list
    Key(Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(program.result());
    ResultWindow* result = program.result();
    QVERIFY(QTest::qWaitForWindowActive(result));
    QCOMPARE(Child<QLabel>(result, "lblSunSign")->text(), QString("Taurus"));

    // From the first trait box to the tabs, and over to the travel page and back.
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("txtPositiveTraits"));
    Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Tabs"));
    Key(Qt::Key_Right);
    QCOMPARE(Child<QTabBar>(result, "Tabs")->currentIndex(), 1);
    Key(Qt::Key_Left);
    QCOMPARE(Child<QTabBar>(result, "Tabs")->currentIndex(), 0);

    // Print opens the report; Alt+S saves it, Escape closes it.
    bool reported = false;
    // Registered before Alt+P because the report opens as a modal window; the handler checks its
    // name, saves and closes it.
    OnNextModal([&](QWidget* report) {
        reported = report->objectName() == "frmSave";
        QVERIFY(QTest::qWaitForWindowActive(report));
        Key(Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(QFile::exists(saved)); // an access key clicks its button a moment later
        Key(Qt::Key_Escape);
    });
    Key(Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(reported);
    QVERIFY(QFile::exists(saved));

    // The focus must return to the tabs, where it was before Print.
    QVERIFY(QTest::qWaitForWindowActive(result)); // the focus is back in the result window
    QCOMPARE(result->focusWidget()->objectName(), QString("Tabs"));
    Key(Qt::Key_B, Qt::AltModifier);
    QTRY_VERIFY(program.main());
    QVERIFY(QTest::qWaitForWindowActive(program.main()));
    Key(Qt::Key_F10); // the File menu; its one item is Exit
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_X); // E&xit
    QTRY_VERIFY(program.shell.farewellWindow());
    FarewellWindow* farewell = program.shell.farewellWindow();
    farewell->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(farewell));
    Key(Qt::Key_X, Qt::AltModifier);
    // The walk ends only when the fake services record exactly one ending.
    QTRY_COMPARE(program.services.endings, 1);
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
