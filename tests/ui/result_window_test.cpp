/*
 * Tests the result window through the same Program helper. The tests check that each tab raises
 * its page, that the travel page shows the right number of kinds and profile paragraphs in full,
 * that the trait boxes reject typing, and that a second find replaces everything shown. Every tab
 * check uses pageInFront, which hit-tests a point of the pages' shared area and climbs to the
 * client's direct child to tell which frame the user sees.
 */
#include "logic/signs/sign_catalogue.h"
#include "window_test_support.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>

using namespace zelvorin;
using namespace zelvorin::testing;

namespace {

// The page the user sees: the frame that lies in front at the pages' common place.
QString pageInFront(ResultWindow* result) {
    QWidget* sun = child(result, "fraSunSign");
    QWidget* client = sun->parentWidget();
    // The point is 2 pixels inside the sun frame's bottom-right corner, where every page overlaps.
    // childAt returns the deepest widget there, so the loop climbs to the client's direct child.
    QWidget* front = client->childAt(sun->geometry().bottomRight() - QPoint(2, 2));
    while (front && front->parentWidget() != client) {
        front = front->parentWidget();
    }
    // Returns an empty string when no widget lies at the point.
    return front ? front->objectName() : QString();
}

} // namespace

class ResultWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void tabsBringTheirPageToTheFront();
    void travelPageShowsKindsAndProfile_data();
    void travelPageShowsKindsAndProfile();
    void traitBoxesCannotBeEdited();
    void aSecondFindReplacesEverything();
};

void ResultWindowTest::cleanup() {
    closeAllWindows();
}

void ResultWindowTest::tabsBringTheirPageToTheFront() {
    Program program;
    program.find("Ann", "April", "1");
    ResultWindow* result = program.result();
    QTabBar* tabs = child<QTabBar>(result, "Tabs");
    QCOMPARE(tabs->tabText(0), QString("Sun Sign Traits"));
    QCOMPARE(tabs->tabText(1), QString("Travel Traits"));
    QCOMPARE(pageInFront(result), QString("fraSunSign"));

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(pageInFront(result), QString("fraTravel"));
    // Clicking the tab that is already current keeps its page in front.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(pageInFront(result), QString("fraTravel"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(pageInFront(result), QString("fraSunSign"));
}

void ResultWindowTest::travelPageShowsKindsAndProfile_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<int>("kinds");
    QTest::addColumn<bool>("twoParagraphs");
    // Kinds are counted as the number of '\n'-separated lines. Only the Leo row expects a blank
    // line between two profile paragraphs.
    QTest::newRow("Leo: two kinds, two paragraphs") << "August"
                                                    << "1" << 2 << true;
    QTest::newRow("Scorpio: three kinds") << "November"
                                          << "1" << 3 << false;
    QTest::newRow("Sagittarius: three kinds") << "December"
                                              << "1" << 3 << false;
    QTest::newRow("Capricorn: three kinds") << "January"
                                            << "1" << 3 << false;
    QTest::newRow("Pisces: two kinds") << "March"
                                       << "1" << 2 << false;
}

void ResultWindowTest::travelPageShowsKindsAndProfile() {
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(int, kinds);
    QFETCH(bool, twoParagraphs);
    Program program;
    program.find("Ann", month, day);
    ResultWindow* result = program.result();
    QTabBar* tabs = child<QTabBar>(result, "Tabs");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    const QString travelKind = child<QLabel>(result, "lblTravelKind")->text();
    QCOMPARE(travelKind.split('\n').size(), kinds);
    // Kinds are separated by line feeds only, never by carriage returns.
    QVERIFY(!travelKind.contains('\r'));
    const QString profile = child<QLabel>(result, "lblTravelProfile")->text();
    QCOMPARE(profile.contains("\n\n"), twoParagraphs);
    // The label shows the whole text: it fits its box.
    QLabel* label = child<QLabel>(result, "lblTravelProfile");
    // The height the label needs at its current width is no more than its height, so no text is
    // cut off.
    QVERIFY(label->heightForWidth(label->width()) <= label->height());
}

void ResultWindowTest::traitBoxesCannotBeEdited() {
    Program program;
    program.find("Ann", "October", "30");
    for (const char* name : {"txtPositiveTraits", "txtNegativeTraits"}) {
        QPlainTextEdit* box = child<QPlainTextEdit>(program.result(), name);
        const QString before = box->toPlainText();
        QVERIFY(!before.isEmpty());
        box->setFocus();
        QTest::keyClicks(box, "xyz");
        QTest::keyClick(box, Qt::Key_Backspace);
        // Neither typing nor backspace changes the text.
        QCOMPARE(box->toPlainText(), before);
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
}

void ResultWindowTest::aSecondFindReplacesEverything() {
    Program program;
    program.find("Ann", "July", "30"); // Leo
    QTest::mouseClick(child<QPushButton>(program.result(), "cmdBack"), Qt::LeftButton);
    program.find("Bob", "May", "1"); // Taurus
    ResultWindow* result = program.result();
    // Row 1 of the catalogue is used as Taurus, so the positive traits shown must equal its text.
    const SignRecord& taurus = SignCatalogue::rows()[1];
    QCOMPARE(child<QLabel>(result, "lblSunSign")->text(), QString("Taurus"));
    QCOMPARE(child<QLabel>(result, "lblElement")->text(), QString("Earth"));
    QCOMPARE(child<QLabel>(result, "lblLuckyNumber")->text(), QString("6"));
    QCOMPARE(
        child<QPlainTextEdit>(result, "txtPositiveTraits")->toPlainText(),
        QString::fromUtf8(taurus.PositiveTraits.data(), qsizetype(taurus.PositiveTraits.size())));
    QCOMPARE(child<QLabel>(result, "picSunSign")->property("pictureNumber").toInt(), 2);
    // The reading itself is replaced too, including the compatibility value derived from the new
    // sign.
    QCOMPARE(program.shell.reading().PersonName, std::string("Bob"));
    QCOMPARE(program.shell.reading().Compatibility, std::string("Capricorn && Virgo"));
}

QTEST_MAIN(ResultWindowTest)
#include "result_window_test.moc"
