/*
 * Tests of the farewell window shown once the main window is closed, run against a Program whose
 * fake services record messages, opened addresses, endings, random seeds and queued draws. Each
 * test builds a fresh Program, closes its main window to reach the farewell window, clicks and
 * types as a user would, then checks what the services recorded. Data rows fix the order in which
 * the refer-a-friend form is checked and which of four appeals a draw picks. Windows are closed
 * after every test so none reaches the next.
 */
#include "site_address.h"
#include "ui/windows/farewell_window.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>

using namespace zelvorin;
using namespace zelvorin::testing;

namespace {

// The farewell window after the user closed the main window, made active for typing.
FarewellWindow* openFarewell(Program& program) {
    // Closing the main window is what brings up the farewell window, which the shell then hands
    // out.
    program.main()->close();
    FarewellWindow* farewell = program.shell.farewellWindow();
    farewell->activateWindow();
    // QVERIFY returns from the function it sits in, and that return has no value; inside the
    // lambda it can be used here, though a failed wait still lets the window be returned.
    [&] { QVERIFY(QTest::qWaitForWindowActive(farewell)); }();
    return farewell;
}

// Clicks into a box of the form and types over what it shows.
void fill(FarewellWindow* farewell, const char* box, const QString& text) {
    QLineEdit* edit = child<QLineEdit>(farewell, box);
    QTest::mouseClick(edit, Qt::LeftButton);
    // Selecting first makes the typed text replace whatever the box held, a placeholder or earlier
    // text, instead of adding to it.
    edit->selectAll();
    // Typing nothing would leave the selection in place, so an empty value is made by deleting it.
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Delete);
    } else {
        typeText(edit, text);
    }
}

} // namespace

class FarewellWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row.
    void cleanup();

    void referAFriendChecksInOrder_data();
    void referAFriendChecksInOrder();
    void placeholdersComeAndGo();
    void blankIsRefusedInEmailBoxes_data();
    void blankIsRefusedInEmailBoxes();
    void checkBoxOpensTheForumAndNeverStaysTicked();
    void appealIsDrawnFromFour_data();
    void appealIsDrawnFromFour();
    void softwareLinkOpensItsPage();
};

void FarewellWindowTest::cleanup() {
    closeAllWindows();
}

void FarewellWindowTest::referAFriendChecksInOrder_data() {
    QTest::addColumn<QStringList>(
        "fields"); // name, email, friend's name, friend's email; "-" untouched
    QTest::addColumn<QString>("message");
    const QString proper = "Please Enter Proper Email Address";
    // The untouched form fails on the email check, so the placeholder email counts as improper.
    QTest::newRow("untouched form") << QStringList{"-", "-", "-", "-"} << proper;
    // Both names are empty here, yet the distinct-address message is expected, so the sameness
    // check runs before any name check.
    QTest::newRow("same addresses come first")
        << QStringList{"", "a@b.c", "", "a@b.c"} << "Please Enter Distinct Email Addresses";
    QTest::newRow("missing @") << QStringList{"Ann", "ann.example.org", "Bob", "bob@x.org"}
                               << proper;
    QTest::newRow("friend's missing dot")
        << QStringList{"Ann", "ann@example.org", "Bob", "bob@xorg"} << proper;
    QTest::newRow("name left as placeholder")
        << QStringList{"-", "ann@example.org", "Bob", "bob@x.org"} << "Please Enter Your Name";
    QTest::newRow("name of blanks")
        << QStringList{"   ", "ann@example.org", "Bob", "bob@x.org"} << "Please Enter Your Name";
    QTest::newRow("friend's name missing") << QStringList{"Ann", "ann@example.org", "", "bob@x.org"}
                                           << "Please Enter Your Friend's Name";
    // Addresses that differ only in case count as distinct and valid. The friend's name left as
    // its placeholder then counts as missing.
    QTest::newRow("case differs only: passes, then friend's name")
        << QStringList{"Ann", "Ann@X.org", "-", "ann@x.org"} << "Please Enter Your Friend's Name";
    QTest::newRow("all filled: no message")
        << QStringList{" Ann ", "ann@example.org", "Bob & Co", "bob@x.org"} << QString();
}

void FarewellWindowTest::referAFriendChecksInOrder() {
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    Program program;
    FarewellWindow* farewell = openFarewell(program);
    const char* boxes[] = {"txtName", "txtEmail", "txtFriendName", "txtFriendEmail"};
    for (int i = 0; i < 4; ++i) {
        if (fields[i] != "-") {
            fill(farewell, boxes[i], fields[i]);
        }
    }
    QTest::mouseClick(child<QPushButton>(farewell, "cmdSubmit"), Qt::LeftButton);

    // An empty message marks the row in which every check passes.
    if (message.isEmpty()) {
        QVERIFY(program.services.messages.empty());
        // The name is sent trimmed, "&" becomes %26, and the message placeholder's line break is
        // sent as CR LF, %0D%0A.
        QCOMPARE(
            program.services.openedAddresses,
            QStringList{expectedPage("olvo-refer-a-friend"
                                     "&taf1=Ann&taf2=ann%40example.org&taf3=Your%20Message%0D%0A"
                                     "&taf4=Bob%20%26%20Co&taf5=bob%40x.org&taf6=") +
                        expectedSite("zelvorin/")});
        QVERIFY(farewell->isVisible());
        // The box keeps its blanks even though the address does not.
        QCOMPARE(child<QLineEdit>(farewell, "txtName")->text(), QString(" Ann "));
    } else {
        QCOMPARE(program.services.messageTexts(), QStringList{message});
        QCOMPARE(program.services.messages[0].style, MessageStyle::Error);
        QCOMPARE(program.services.messages[0].owner, QString("frmFarewell")); // above the window
        QVERIFY(program.services.openedAddresses.isEmpty());
    }
    // Neither a refusal nor a submission ends the program.
    QCOMPARE(program.services.endings, 0);
}

void FarewellWindowTest::placeholdersComeAndGo() {
    Program program;
    FarewellWindow* farewell = openFarewell(program);
    QLineEdit* name = child<QLineEdit>(farewell, "txtName");
    QLineEdit* email = child<QLineEdit>(farewell, "txtEmail");
    QCOMPARE(name->text(), QString("Your Name"));

    QTest::mouseClick(name, Qt::LeftButton);
    QCOMPARE(name->text(), QString()); // clicking in empties it
    QTest::mouseClick(email, Qt::LeftButton);
    QCOMPARE(name->text(), QString("Your Name")); // left empty: back
    QCOMPARE(email->text(), QString());

    QTest::mouseClick(name, Qt::LeftButton);
    typeText(name, "Ann");
    QTest::mouseClick(email, Qt::LeftButton);
    QCOMPARE(name->text(), QString("Ann")); // left with text: kept
    QCOMPARE(child<QPlainTextEdit>(farewell, "txtMessage")->toPlainText(),
             QString("Your Message\n"));
}

void FarewellWindowTest::blankIsRefusedInEmailBoxes_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("own address") << "txtEmail";
    QTest::newRow("friend's address") << "txtFriendEmail";
}

void FarewellWindowTest::blankIsRefusedInEmailBoxes() {
    QFETCH(QString, box);
    Program program;
    FarewellWindow* farewell = openFarewell(program);
    // Widgets are looked up by an object name given as a C string.
    QLineEdit* edit = child<QLineEdit>(farewell, box.toLatin1().constData());
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, "ann");
    // The space is dropped rather than typed, so the text reads "annx", an error is shown, and
    // focus stays in the box.
    QTest::keyClick(edit, Qt::Key_Space);
    QTest::keyClicks(edit, "x");
    QCOMPARE(edit->text(), QString("annx"));
    QCOMPARE(program.services.messageTexts(), QStringList{"Email Address Cannot Contain Space"});
    QCOMPARE(program.services.messages[0].style, MessageStyle::Error);
    QVERIFY(edit->hasFocus());
}

void FarewellWindowTest::checkBoxOpensTheForumAndNeverStaysTicked() {
    Program program;
    FarewellWindow* farewell = openFarewell(program);
    QCheckBox* check = child<QCheckBox>(farewell, "Check1");
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(!check->isChecked());
    // A second click opens the page again, so the box never stays ticked, whatever state it is in.
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(!check->isChecked());
    QCOMPARE(program.services.openedAddresses, QStringList(2, expectedPage("home-page")));
}

void FarewellWindowTest::appealIsDrawnFromFour_data() {
    QTest::addColumn<float>("draw");
    QTest::addColumn<int>("appeal");
    QTest::newRow("0 gives the first") << 0.0f << 0;
    QTest::newRow("0.25 gives the second") << 0.25f << 1;
    QTest::newRow("0.6 gives the third") << 0.6f << 2;
    QTest::newRow("0.9999 gives the fourth") << 0.9999f << 3;
}

void FarewellWindowTest::appealIsDrawnFromFour() {
    QFETCH(float, draw);
    QFETCH(int, appeal);
    // Draws are handed out in order. The first, 0.99, is used up before the appeal is chosen, and
    // the second picks it. The rows fit the draw times four, rounded down: 0.6 gives 2.4, so index
    // 2.
    Program program([draw](FakeServices& services) { services.draws = {0.99f, draw}; });
    // Counting seeds before the window opens makes the check below see only the window's own
    // seeding.
    const int seedsBefore = program.services.seeds;
    FarewellWindow* farewell = openFarewell(program);
    QCOMPARE(program.services.seeds, seedsBefore + 1); // seeded afresh for the appeal
    QCOMPARE(child<QLabel>(farewell, "Label2")->text(),
             FarewellWindow::appeals().at(std::size_t(appeal)));
    QCOMPARE(farewell->windowTitle(), QString("Zelvorin v1.10"));
    QCOMPARE(child<QLabel>(farewell, "lblFarewellCaption")->text(), QString("Zelvorin v1.10"));
}

void FarewellWindowTest::softwareLinkOpensItsPage() {
    Program program;
    FarewellWindow* farewell = openFarewell(program);
    // The label is clicked as a plain widget, as a link would be.
    QTest::mouseClick(child(farewell, "lblGoToHome"), Qt::LeftButton);
    QCOMPARE(program.services.openedAddresses, QStringList{expectedPage("korvathsoftwares")});
    // Opening the page leaves the farewell window open.
    QVERIFY(farewell->isVisible());
}

QTEST_MAIN(FarewellWindowTest)
#include "farewell_window_test.moc"
