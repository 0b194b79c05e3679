/*
 * Checks the main window: what it shows on opening, how its lists measure and open, which names it
 * refuses, finding a sign by mouse and keyboard, the links and menu items that open web pages, and
 * refusing files that are not saved readings. Each test builds a fresh Program from the window
 * test support, finds controls and menu items by object name with child and menuItem, and drives
 * them with QtTest events. Results are read back from the Program: the window it currently holds,
 * the messages and opened addresses that its FakeServices record, and the shell's current reading.
 */
#include "logic/signs/sign_catalogue.h"
#include "logic/storage/saved_reading.h"
#include "logic/storage/scrambler.h"
#include "sample_readings.h"
#include "site_address.h"
#include "test_files.h"
#include "window_test_support.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTemporaryDir>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace zelvorin;
using namespace zelvorin::testing;

namespace {

// Gathers every item text of a combo box in list order, so a whole list can be checked in one
// comparison; an empty list gives an empty QStringList.
QStringList items(QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->itemText(i);
    }
    return items;
}

} // namespace

// Each private slot is one QtTest case, and a slot ending in _data supplies the rows that run the
// slot of the same name, once per row.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void opensWithEmptyNameAndFirstItems();
    void dropDownsOpenInTheListsOwnFont();
    void emptyNameIsRefused();
    void findShowsTheSign_data();
    void findShowsTheSign();
    void yearChangesNothing();
    void keyboardAloneFinds();
    void altFFindsFromEveryControl_data();
    void altFFindsFromEveryControl();
    void f10OpensTheFileMenu();
    void nameBoxAdmitsOnlyWhatASavedReadingCanHold();
    void nameBoxRefusesControlCharacters_data();
    void nameBoxRefusesControlCharacters();
    void nameBoxRefusesANameTooLongWholeNeverCutsIt();
    void linksAndMenusOpenTheirPages_data();
    void linksAndMenusOpenTheirPages();
    void openRefusesWhatIsNotASavedReading_data();
    void openRefusesWhatIsNotASavedReading();
};

// QtTest calls cleanup after each test function and data row, so windows and popups left open by
// one row are not found by the next row's lookups.
void MainWindowTest::cleanup() {
    closeAllWindows();
}

void MainWindowTest::opensWithEmptyNameAndFirstItems() {
    Program program;
    MainWindow* main = program.main();
    QCOMPARE(child<QLineEdit>(main, "txtName")->text(), QString());
    QCOMPARE(main->focusWidget(), child(main, "txtName"));

    // The day list always holds 31 days and the year list holds 151 years (1900 to 2050) whatever
    // month is chosen, so the lists themselves never hold only valid dates.
    QStringList days;
    for (int day = 1; day <= 31; ++day) {
        days << QString::number(day);
    }
    QStringList years;
    for (int year = 1900; year <= 2050; ++year) {
        years << QString::number(year);
    }
    QCOMPARE(items(child<QComboBox>(main, "cboMonth")),
             (QStringList{"January", "February", "March", "April", "May", "June", "July", "August",
                          "September", "October", "November", "December"}));
    QCOMPARE(items(child<QComboBox>(main, "cboDate")), days);
    QCOMPARE(items(child<QComboBox>(main, "cboYear")), years);
    // Each list starts on its first item and cannot be typed into, so only listed values can be
    // chosen.
    for (const char* list : {"cboMonth", "cboDate", "cboYear"}) {
        QCOMPARE(child<QComboBox>(main, list)->currentIndex(), 0);
        QVERIFY(!child<QComboBox>(main, list)->isEditable());
    }
    QVERIFY(!menuItem(main, "mnuMakeMoney")->isEnabled());
    // The window is the 483 by 354 content area plus the menu bar's own height, so a taller menu
    // bar makes the window taller and never takes space from the content.
    QCOMPARE(main->size(), QSize(483, 354 + main->menuBar()->height()));
}

// The drop-downs are made when first opened, not with the window, and show the list's own font;
// the lists measure as plain QComboBoxes with the same font and items do.
void MainWindowTest::dropDownsOpenInTheListsOwnFont() {
    Program program;
    MainWindow* main = program.main();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    for (const char* name : {"cboMonth", "cboDate", "cboYear"}) {
        QComboBox* list = child<QComboBox>(main, name);
        // No item view exists yet, so the drop-down has not been built before it is first opened.
        QVERIFY2(!list->findChild<QAbstractItemView*>(), name);
        // A stock QComboBox with the same items, font and visible-item count is the yardstick: any
        // difference in size hints means the window's lists lay out differently from standard
        // ones.
        QComboBox plain;
        for (int i = 0; i < list->count(); ++i) {
            plain.addItem(list->itemText(i));
        }
        plain.setFont(list->font());
        plain.setMaxVisibleItems(list->maxVisibleItems());
        QCOMPARE(list->sizeHint(), plain.sizeHint());
        QCOMPARE(list->minimumSizeHint(), plain.minimumSizeHint());
        list->showPopup();
        QAbstractItemView* view = list->view();
        // The popup can appear after showPopup returns, so visibility is polled.
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(view->font(), list->font());
        QVERIFY2(view->window()->width() >= list->width(), name);
        // Closing each popup before the next list means only one popup is open at a time.
        list->hidePopup();
    }
}

void MainWindowTest::emptyNameIsRefused() {
    Program program;
    // An earlier find sets a reading first, so the check at the end proves a refused find leaves
    // that reading untouched.
    program.find("Earlier", "May", "5");
    QTest::mouseClick(child<QPushButton>(program.result(), "cmdBack"), Qt::LeftButton);
    MainWindow* main = program.main();
    child<QLineEdit>(main, "txtName")->clear();
    // The focus is moved away from the name box first, so the later focus check proves that the
    // refusal moves the focus back to it.
    child<QComboBox>(main, "cboMonth")->setFocus();
    QTest::mouseClick(child<QPushButton>(main, "cmdProceed"), Qt::LeftButton);

    QCOMPARE(program.services.messageTexts(), QStringList{"Please enter your name"});
    QCOMPARE(program.services.messages[0].style, MessageStyle::Error);
    QCOMPARE(program.services.messages[0].owner, QString("frmMain"));
    QCOMPARE(main->focusWidget(), child(main, "txtName"));
    QCOMPARE(program.main(), main);
    QVERIFY(!program.result());
    QCOMPARE(program.shell.reading().PersonName, std::string("Earlier"));
}

// The picture column is the sign's 1-based row in the catalogue (Aries 1, Leo 5, Capricorn 10,
// Pisces 12). The "30 February" row shows that the find does not reject impossible dates, and the
// row of blanks shows that a name of spaces is not taken as empty.
void MainWindowTest::findShowsTheSign_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<int>("picture");
    QTest::addColumn<QString>("compatibility");
    QTest::newRow("21 March: Aries") << "Ann"
                                     << "March"
                                     << "21"
                                     << "Aries" << 1 << "Leo & Sagittarius";
    QTest::newRow("19 January: Capricorn") << "Bob"
                                           << "January"
                                           << "19"
                                           << "Capricorn" << 10 << "Taurus & Virgo";
    QTest::newRow("30 February: Pisces") << "Cy"
                                         << "February"
                                         << "30"
                                         << "Pisces" << 12 << "Cancer & Scorpio";
    QTest::newRow("name of blanks: Leo") << "   "
                                         << "August"
                                         << "20"
                                         << "Leo" << 5 << "Aries & Sagittarius";
}

void MainWindowTest::findShowsTheSign() {
    QFETCH(QString, name);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QString, sign);
    QFETCH(int, picture);
    QFETCH(QString, compatibility);

    Program program;
    program.find(name, month, day, "1977");
    // After a successful find the Program no longer holds a main window, and the result window is
    // shown.
    QVERIFY(!program.main());
    ResultWindow* result = program.result();
    QVERIFY(result && result->isVisible());
    QCOMPARE(child<QLabel>(result, "lblSunSign")->text(), sign);
    QCOMPARE(child<QLabel>(result, "picSunSign")->property("pictureNumber").toInt(), picture);
    QVERIFY(!child<QLabel>(result, "picSunSign")->pixmap().isNull());
    QCOMPARE(child<QLabel>(result, "lblCompatibility")->text(), compatibility);
    QCOMPARE(child<QTabBar>(result, "Tabs")->currentIndex(), 0);

    const Reading& reading = program.shell.reading();
    QCOMPARE(QString::fromStdString(reading.PersonName), name);
    QCOMPARE(QString::fromStdString(reading.BirthMonth), month);
    QCOMPARE(QString::fromStdString(reading.BirthDay), day);
    QCOMPARE(reading.BirthYear, std::string("1977"));
    // The picture number picks the catalogue row: Aries, picture 1, reads rows()[0], and the
    // reading's travel profile must be that row's text.
    const SignRecord& row = SignCatalogue::rows()[std::size_t(picture - 1)];
    QCOMPARE(reading.TravelProfile, std::string(row.TravelProfile));
}

// February 29 is tried in 1900, which is not a leap year, and in 2050; the two readings must
// differ only in BirthYear.
void MainWindowTest::yearChangesNothing() {
    Program program;
    program.find("Ann", "February", "29", "1900");
    const Reading first = program.shell.reading();
    QTest::mouseClick(child<QPushButton>(program.result(), "cmdBack"), Qt::LeftButton);
    program.find("Ann", "February", "29", "2050");
    Reading second = program.shell.reading();
    QCOMPARE(second.BirthYear, std::string("2050"));
    // Copying the first year into the second reading lets one == compare every other field at
    // once.
    second.BirthYear = first.BirthYear;
    QVERIFY(second == first);
}

// Alt+F belongs to both "&File" and the find button; here it presses the find button.
void MainWindowTest::keyboardAloneFinds() {
    Program program;
    MainWindow* main = program.main();
    // Key events reach the window only once it is active, so the test waits for that before
    // typing.
    QVERIFY(QTest::qWaitForWindowActive(main));
    QTest::keyClicks(main->focusWidget(), "Ann");
    QTest::keyClick(main->focusWidget(), Qt::Key_Tab);
    // The keys go to whichever widget has the focus, so the Tab presses carry the typing from the
    // name box to the month list and then to the day list.
    QTest::keyClicks(main->focusWidget(), "Jul"); // the month list picks July as typed
    QTest::keyClick(main->focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(main->focusWidget(), "30");
    QTest::keyClick(main->focusWidget(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(program.result());
    QCOMPARE(child<QLabel>(program.result(), "lblSunSign")->text(), QString("Leo"));
    QVERIFY(program.services.messages.empty());
}

// Every control that can take the focus gets a row. The draw value is handed to the services:
// lblCobrand is focusable only when the draw puts the co-brand offer in front (0), and the other
// rows use 0.5, which shows lblFullBrand.
void MainWindowTest::altFFindsFromEveryControl_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<float>("draw"); // 0 puts the co-brand offer in front, 0.5 the other
    for (const char* control : {"txtName", "cboMonth", "cboDate", "cboYear", "cmdProceed",
                                "cmdOpen", "Label14", "lblFullBrand"}) {
        QTest::newRow(control) << control << 0.5f;
    }
    QTest::newRow("lblCobrand") << "lblCobrand" << 0.0f;
}

// One Alt+F, pressed as the window system delivers it, finds from whichever control has the
// focus; none of them takes the key as the shortcut that the File menu and the find button share.
void MainWindowTest::altFFindsFromEveryControl() {
    QFETCH(QString, control);
    QFETCH(float, draw);
    // The lambda sets the draw values that the fake services hand out, so the choice of offer is
    // fixed for this row.
    Program program([&](FakeServices& services) { services.draws = {draw}; });
    MainWindow* main = program.main();
    QVERIFY(QTest::qWaitForWindowActive(main));
    // Every control that can hold the focus has its row.
    QStringList focusable;
    // Collecting the visible tab-focusable widgets and comparing them with a fixed list makes the
    // test fail when a new focusable control is added without a row of its own.
    for (QWidget* widget : main->findChildren<QWidget*>()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(main)) {
            focusable << widget->objectName();
        }
    }
    focusable.sort();
    QCOMPARE(focusable,
             (QStringList{"Label14", "cboDate", "cboMonth", "cboYear", "cmdOpen", "cmdProceed",
                          draw < 0.25f ? "lblCobrand" : "lblFullBrand", "txtName"}));

    // Only the name is set; month and day stay on their first items, January and 1, which gives
    // Capricorn.
    child<QLineEdit>(main, "txtName")->setText("Ann");
    QWidget* focused = child(main, control.toLatin1().constData());
    focused->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), focused);
    // The key goes to the window handle rather than to a widget, so it passes through Qt's
    // window-level delivery and shortcut handling as a real key press would.
    QTest::keyClick(main->windowHandle(), Qt::Key_F, Qt::AltModifier);
    QVERIFY(program.result());
    QCOMPARE(child<QLabel>(program.result(), "lblSunSign")->text(), QString("Capricorn"));
    QVERIFY(program.services.messages.empty());
}

void MainWindowTest::f10OpensTheFileMenu() {
    Program program;
    MainWindow* main = program.main();
    QVERIFY(QTest::qWaitForWindowActive(main));
    // F10 is sent to the focused widget; the popup that becomes active must be the File menu, and
    // closing it must leave the main window in place, so no action was triggered.
    QTest::keyClick(main->focusWidget(), Qt::Key_F10);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QCOMPARE(QApplication::activePopupWidget()->objectName(), QString("mnuFile"));
    QApplication::activePopupWidget()->close();
    QVERIFY(program.main()); // nothing was pressed
}

void MainWindowTest::nameBoxAdmitsOnlyWhatASavedReadingCanHold() {
    Program program;
    QLineEdit* nameBox = child<QLineEdit>(program.main(), "txtName");
    // Characters that a saved reading cannot hold are dropped as they are typed: here the Ł is
    // lost, while ë and € are kept.
    typeText(nameBox, QStringLiteral("Łukasz Zoë €"));
    QCOMPARE(nameBox->text(), QStringLiteral("ukasz Zoë €"));
}

void MainWindowTest::nameBoxRefusesControlCharacters_data() {
    QTest::addColumn<QChar>("control");
    // U+0006 becomes CR in the file and would split the name's line; none of the others would
    // read back as typed either.
    QTest::newRow("U+0006, CR once scrambled") << QChar(0x06);
    QTest::newRow("tab") << QChar('\t');
    QTest::newRow("line feed") << QChar('\n');
    QTest::newRow("NUL") << QChar(0x00);
    QTest::newRow("DEL") << QChar(0x7F);
    QTest::newRow("C1 control U+0081") << QChar(0x81);
}

void MainWindowTest::nameBoxRefusesControlCharacters() {
    QFETCH(QChar, control);
    Program program;
    QLineEdit* nameBox = child<QLineEdit>(program.main(), "txtName");
    // Typed key by key, only the control character is refused and the letters around it are kept.
    typeText(nameBox, QStringLiteral("An") + control + QStringLiteral("n"));
    QCOMPARE(nameBox->text(), QStringLiteral("Ann")); // typed: the key is refused
    nameBox->selectAll();
    // Inserted at once over a selection, text containing a control character is refused as a
    // whole, so even the selected "Ann" stays.
    nameBox->insert(QStringLiteral("Bo") + control + QStringLiteral("b")); // pasted: refused whole
    QCOMPARE(nameBox->text(), QStringLiteral("Ann"));
}

void MainWindowTest::nameBoxRefusesANameTooLongWholeNeverCutsIt() {
    Program program;
    QLineEdit* txtName = child<QLineEdit>(program.main(), "txtName");
    // A name of exactly kMaxNameLength characters is the largest that is accepted.
    const QString longest(qsizetype(kMaxNameLength), QChar('a'));
    txtName->insert(longest); // pasted: the longest name is taken whole
    QCOMPARE(txtName->text().size(), longest.size());
    QTest::keyClick(txtName, Qt::Key_B); // one more character is refused
    QCOMPARE(txtName->text(), longest);
    txtName->selectAll();
    // A paste one character too long leaves the old text as it was instead of keeping its first
    // kMaxNameLength characters.
    txtName->insert(QString(longest.size() + 1, QChar('b'))); // pasted, too long: refused, not cut
    QCOMPARE(txtName->text(), longest);
}

// Every link and menu item is tried on both the main and the result window; each page key is
// turned into a full address by expectedPage.
void MainWindowTest::linksAndMenusOpenTheirPages_data() {
    QTest::addColumn<bool>("onResult");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("page");
    for (const bool onResult : {false, true}) {
        const char* window = onResult ? "result" : "main";
        QTest::addRow("%s: forum label", window) << onResult << "Label14"
                                                 << "home-page";
        QTest::addRow("%s: Online Help", window) << onResult << "mnuOnline"
                                                 << "help-web-page";
        QTest::addRow("%s: Visit Us Online", window) << onResult << "mnuVisit"
                                                     << "home-page";
        QTest::addRow("%s: Check for Update", window) << onResult << "mnuUpdate"
                                                      << "download-web-page";
        QTest::addRow("%s: Donate", window) << onResult << "mnuDonate"
                                            << "donate";
        QTest::addRow("%s: home-business offer", window) << onResult << "lblFullBrand"
                                                         << "fully-branded";
    }
}

void MainWindowTest::linksAndMenusOpenTheirPages() {
    QFETCH(bool, onResult);
    QFETCH(QString, control);
    QFETCH(QString, page);
    // A draw of 0.99 puts lblFullBrand on screen, since the focus test shows that only draws below
    // 0.25 show lblCobrand.
    Program program([](FakeServices& services) { services.draws = {0.99f}; });
    if (onResult) {
        program.find("Ann", "June", "6");
    }
    // The cast gives both branches of the conditional one type.
    QWidget* window = onResult ? static_cast<QWidget*>(program.result()) : program.main();
    const QByteArray name = control.toLatin1();
    // Controls named with mnu are menu actions and are triggered directly; the others are clicked
    // like links.
    if (control.startsWith("mnu")) {
        menuItem(window, name.constData())->trigger();
    } else {
        QTest::mouseClick(child(window, name.constData()), Qt::LeftButton);
    }
    // A link opens its page once and changes nothing else.
    QCOMPARE(program.services.openedAddresses, QStringList{expectedPage(page)});
    // The same window is still current and visible, so opening a page neither closes nor replaces
    // it.
    QCOMPARE(onResult ? static_cast<QWidget*>(program.result()) : program.main(), window);
    QVERIFY(window->isVisible());
}

void MainWindowTest::openRefusesWhatIsNotASavedReading_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes"); // "<none>": the file does not exist
    const QByteArray good = kAnnFile;
    QTest::newRow("wrong extension") << "ann.txt" << good;
    QTest::newRow("upper-case extension") << "ann.ZVN" << good;
    QTest::newRow("missing file") << "gone.zvn" << QByteArray("<none>");
    QTest::newRow("empty file") << "empty.zvn" << QByteArray();
    QTest::newRow("rich text named .zvn")
        << "rich.zvn"
        << QByteArray("{\\rtf1\\ansi{\\fonttbl\\f0 Verdana;}\\f0 Name: Ann\\par}\r\n");
    QTest::newRow("damaged month")
        << "month.zvn"
        << QByteArray::fromStdString(scrambleText("Ann") + "\r\n" + scrambleText("Marhc") + "\r\n" +
                                     scrambleText("5") + "\r\n" + scrambleText("1990") + "\r\n");
    QTest::newRow("empty name line")
        << "noname.zvn"
        << QByteArray::fromStdString("\r\n" + scrambleText("March") + "\r\n" + scrambleText("5") +
                                     "\r\n" + scrambleText("1990") + "\r\n");
    // kAnnFile followed by 70000 extra bytes.
    QTest::newRow("too large") << "huge.zvn" << good + QByteArray(70000, 'x');
    QTest::newRow("a folder") << "dir.zvn" << QByteArray("<folder>");
    QTest::newRow("a pipe that nothing writes to") << "pipe.zvn" << QByteArray("<fifo>");
    // The length 13 is given so that the embedded zero bytes are kept; built from the string
    // alone, the array would end at the first zero.
    QTest::newRow("binary") << "binary.zvn"
                            << QByteArray("\x00\x01\xfe\xff\r\n\x7f\x80\r\n\x00\r\n", 13);
}

void MainWindowTest::openRefusesWhatIsNotASavedReading() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    // The temporary folder and everything made in it are removed when the test ends.
    QTemporaryDir folder;
    const QString path = folder.filePath(fileName);
    if (bytes == "<folder>") {
        QVERIFY(QDir(folder.path()).mkpath(fileName));
    } else if (bytes == "<fifo>") {
#ifdef Q_OS_WIN
        QSKIP("Windows makes no pipes in folders");
#else
        // With nothing writing to the pipe, a blocking open for reading would wait forever, so
        // this row finishes only if the pipe is refused without being read.
        QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
#endif
    } else if (bytes != "<none>") {
        writeFile(path, bytes);
    }
    // The fake services give back path as the file that the Open command asks for.
    Program program([&](FakeServices& services) { services.fileNames = {path}; });
    MainWindow* main = program.main();
    // A typed name and a chosen month are set first, so the checks that follow show the refused
    // file left the form exactly as it was.
    child<QLineEdit>(main, "txtName")->setText("Typed");
    child<QComboBox>(main, "cboMonth")->setCurrentText("June");
    QTest::mouseClick(child<QPushButton>(main, "cmdOpen"), Qt::LeftButton);

    QCOMPARE(program.services.messageTexts(), QStringList{"Please Check The File."});
    QCOMPARE(program.services.messages[0].style, MessageStyle::Error);
    QCOMPARE(program.main(), main); // nothing changed
    QVERIFY(!program.result());
    QCOMPARE(child<QLineEdit>(main, "txtName")->text(), QString("Typed"));
    QCOMPARE(child<QComboBox>(main, "cboMonth")->currentText(), QString("June"));
    // No reading was loaded, so the shell's reading still has an empty name.
    QVERIFY(program.shell.reading().PersonName.empty());
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
