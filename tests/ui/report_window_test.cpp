/*
 * Tests the report window end to end through a Program built on fake services. Each test finds a
 * reading and builds a ReportWindow on it. It then drives the window with simulated mouse and key
 * input. Finally it checks the report's text, formats and links, and what the services recorded:
 * printed text, opened addresses, messages, dialogs and written files. The no-printer path offers
 * a PDF that is made on a thread of its own and announced by pdfFinished, which the tests wait for
 * with a QSignalSpy. Save tests check the written bytes, a round trip through Open, a cancel, and
 * failures that must leave any older file untouched.
 */
#include "logic/storage/scrambler.h"
#include "sample_readings.h"
#include "site_address.h"
#include "test_files.h"
#include "ui/widgets/report_text_box.h"
#include "ui/windows/report_window.h"
#include "window_test_support.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace zelvorin;
using namespace zelvorin::testing;

namespace {

// The address the report's credits carry. Tests count it both as plain text and as link targets,
// 15 times per report.
const QString kSite = expectedOrigin();

// The report's labels in the order they must appear. showsTheReportOfTheReading searches for each
// one from just past the previous match, so a label out of order fails. The PDF tests look for
// each label trimmed of its trailing space.
const QStringList kLabels{"Name: ",
                          "Date of Birth: ",
                          "Element: ",
                          "Ruling Planet: ",
                          "Positive Traits: ",
                          "Negative Traits: ",
                          "Lucky Number: ",
                          "Lucky Color: ",
                          "Lucky Day: ",
                          "Compatibility: ",
                          "Famous Personalities Born Under this Sign: ",
                          "Birth Stone: ",
                          "Quality: ",
                          "Travel Kind: ",
                          "Travel Profile: "};

// pdftotext is a Linux program: under Wine, which starts it outside the test's pipes and never
// says that it ended, the PDF's text cannot be read, and what the test checks of it is skipped.
#ifdef Q_OS_WIN
#define SKIP_WHERE_PDF_TEXT_CANNOT_BE_READ() QSKIP("pdftotext cannot be run from under Wine")
#else
// Everywhere else the macro expands to nothing, so the PDF text checks run.
#define SKIP_WHERE_PDF_TEXT_CANNOT_BE_READ()
#endif

// Runs pdftotext with -layout and "-" so the text comes back on standard output. It returns an
// empty string if the program has not finished within 20 seconds, which is why callers that
// compare two results first check that one of them is not empty.
QString pdfText(const QString& path) {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    if (!pdftotext.waitForFinished(20000)) {
        return {};
    }
    // Undo the typesetting ligatures so words read as typed.
    return QString::fromUtf8(pdftotext.readAllStandardOutput())
        .replace(QChar(0xFB01), QStringLiteral("fi"))
        .replace(QChar(0xFB02), QStringLiteral("fl"));
}

// The character format at the start of the first occurrence of `text` in the report.
QTextCharFormat formatOf(QTextDocument* document, const QString& text) {
    // A null cursor comes back when the text is absent, so callers must pass text the report is
    // known to hold.
    const QTextCursor found = document->find(text);
    QTextCursor at(document);
    // One past the match's start, because QTextCursor::charFormat gives the format of the
    // character before the cursor. At the start itself it would report the preceding text's format
    // instead.
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

// A press and release of `button` on the middle of the first link in the report box.
QPoint firstLinkPoint(ReportTextBox* box) {
    const QTextCursor found = box->document()->find(kSite);
    QTextCursor middle(box->document());
    // Five characters into the first site link, well inside it, so the point falls on the link and
    // not at its border with the credit text before it.
    middle.setPosition(found.selectionStart() + 5);
    // Placing the cursor there and asking for it to be visible scrolls the box until the link lies
    // in the viewport. cursorRect then gives viewport coordinates that the mouse events can use
    // directly.
    box->setTextCursor(middle);
    box->ensureCursorVisible();
    return box->cursorRect(middle).center();
}

#ifndef Q_OS_WIN
// Limits the size of files this process writes while it lives; writes beyond it fail.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored so that a write past the limit fails with an error the code under test
    // can report, instead of the signal ending the whole test process.
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        // The soft limit may not exceed the hard one, so it is capped at rlim_max. Passing
        // RLIM_INFINITY therefore leaves writes as limited as before.
        limit.rlim_cur = std::min(bytes, saved_.rlim_max);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit saved on construction, so the limit covers only the scope that holds this
    // object.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
    // Not copyable, so the saved limit is restored exactly once.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
};
#endif

} // namespace

// Qt Test runs each private slot as a test. A slot with a _data companion runs once per row that
// companion adds. initTestCase runs before all tests, and cleanup runs after each one.
class ReportWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void showsTheReportOfTheReading();
    void labelsValuesAndCreditsLookAsComposed();
    void eachOpeningComposesAfresh();
    void onlyWebAddressesBecomeLinks_data();
    void onlyWebAddressesBecomeLinks();
    void leftPressOpensALinkOnce();
    void linksAreOffOnceTheWindowCloses();
    void printsTheWholeReport_data();
    void printsTheWholeReport();
    void noPrinterOffersAPdf_data();
    void noPrinterOffersAPdf();
    void pdfMadeOffTheWindowsThreadIsTheSame();
    void onePdfServesEverySave();
    void reportIsLaidOutOnce();
    void returnPressesOnlyAFocusedButton_data();
    void returnPressesOnlyAFocusedButton();
    void closedDuringThePrinterLookUpAsksNothing_data();
    void closedDuringThePrinterLookUpAsksNothing();
    void failedPrintIsReported();
    void bannerOpensTheFullyBrandedPage();

    void savedFileHoldsFourScrambledLines();
    void saveThenOpenGivesTheSameReading_data();
    void saveThenOpenGivesTheSameReading();
    void cancelledSaveWritesNothing();
    void saveRefusesAReadingThatWouldNotReadBack();
    void failedSaveIsReportedAndKeepsTheOldFile_data();
    void failedSaveIsReportedAndKeepsTheOldFile();

private:
    // One temporary directory shared by all tests. Tests that reuse a file name remove or
    // overwrite the file first.
    QTemporaryDir dir_;
};

void ReportWindowTest::initTestCase() {
    QVERIFY(dir_.isValid());
}

void ReportWindowTest::cleanup() {
    // Closes every window after each test, so nothing opened by one test is still around in the
    // next.
    closeAllWindows();
}

void ReportWindowTest::showsTheReportOfTheReading() {
    Program program;
    // The name has a leading space, a trailing space and a non-ASCII letter. The expected text
    // "Name:   Zoë " shows the name is written as typed, without trimming.
    program.find("  Zoë ", "December", "31", "2050");
    ReportWindow report(program.services, program.shell.reading());
    const QString text = report.reportBox()->toPlainText();

    // The report starts with the name line, then a credit line set off by blank lines, then the
    // date written out as month, day and year.
    QVERIFY(text.startsWith("Name:   Zoë \n\n\nReport Generated By " + kSite +
                            "\n\nDate of Birth: December 31, 2050\n"));
    // Ends on a credit, with no trailing newline.
    QVERIFY(text.endsWith("\n\n\nReport Generated By " + kSite)); // no final line break
    // The compatibility value keeps its "&&" in the plain text.
    QVERIFY(text.contains("Compatibility: Taurus && Virgo\n"));
    // Each travel kind sits on its own line under the label.
    QVERIFY(text.contains(
        "Travel Kind: Educational Trips\nLuxurious Trips\nPopular Tourist Locations\n"));
    qsizetype from = 0;
    // Each label must come after the one before, because the search starts just past the previous
    // match.
    for (const QString& label : kLabels) {
        const qsizetype at = text.indexOf(label, from);
        QVERIFY2(at >= from, qPrintable(label));
        from = at + label.size();
    }
    // As many credits as kLabels has labels.
    QCOMPARE(text.count("Report Generated By " + kSite), 15);
    QVERIFY(report.reportBox()->isReadOnly());
    // Keyboard focus starts in the report box.
    QCOMPARE(report.focusWidget(), report.reportBox());
}

void ReportWindowTest::labelsValuesAndCreditsLookAsComposed() {
    Program program;
    program.find("Ann", "March", "5");
    ReportWindow report(program.services, program.shell.reading());
    QTextDocument* document = report.reportBox()->document();

    // Labels are bold and teal, while values and credits are normal weight and black. Each format
    // is read at the first occurrence of the given text.
    const QTextCharFormat label = formatOf(document, "Element: ");
    QCOMPARE(label.fontWeight(), int(QFont::Bold));
    QCOMPARE(label.foreground().color(), QColor(0, 128, 128));
    const QTextCharFormat value = formatOf(document, "Water");
    QCOMPARE(value.fontWeight(), int(QFont::Normal));
    QCOMPARE(value.foreground().color(), QColor(0, 0, 0));
    const QTextCharFormat credit = formatOf(document, "Report Generated By");
    QCOMPARE(credit.fontWeight(), int(QFont::Normal));
    QCOMPARE(credit.foreground().color(), QColor(0, 0, 0));
    // The document's default font is 9.75 points.
    QCOMPARE(document->defaultFont().pointSizeF(), 9.75);
}

void ReportWindowTest::eachOpeningComposesAfresh() {
    Program program;
    program.find("Ann", "March", "5");
    {
        // The inner scope destroys the edited window before the second one is built. The second
        // must compose its report again, not reuse the edited text.
        ReportWindow first(program.services, program.shell.reading());
        first.reportBox()->setReadOnly(false);
        first.reportBox()->insertPlainText("scribble");
    }
    ReportWindow second(program.services, program.shell.reading());
    QVERIFY(!second.reportBox()->toPlainText().contains("scribble"));
    second.close();

    // Goes back to the main window and finds a new reading. The next window must show only Bob's
    // reading, with nothing left of Ann's.
    QTest::mouseClick(child<QPushButton>(program.result(), "cmdBack"), Qt::LeftButton);
    program.find("Bob", "August", "1");
    ReportWindow third(program.services, program.shell.reading());
    const QString text = third.reportBox()->toPlainText();
    QVERIFY(text.startsWith("Name: Bob\n"));
    QVERIFY(text.contains("Element: Fire\n"));
    QVERIFY(!text.contains("Ann"));
}

void ReportWindowTest::onlyWebAddressesBecomeLinks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("extraLinks");
    QTest::newRow("plain name") << "Ann" << QStringList{};
    // Names that look like file, script or program addresses must stay plain text.
    QTest::newRow("file address") << "file:///etc/passwd" << QStringList{};
    QTest::newRow("script address") << "javascript:alert(1)" << QStringList{};
    QTest::newRow("program path") << "C:\\Windows\\notepad.exe" << QStringList{};
    QTest::newRow("web address in a name")
        << "see http://x.example/a." << QStringList{"http://x.example/a"};
}

void ReportWindowTest::onlyWebAddressesBecomeLinks() {
    QFETCH(QString, name);
    QFETCH(QStringList, extraLinks);
    Program program;
    program.find(name, "March", "5");
    ReportWindow report(program.services, program.shell.reading());
    const QStringList links = report.reportBox()->linkAddresses();
    // Links from the name come first, then exactly 15 links to the site. For rows with no extra
    // links, mid(0, 0) is empty and the first check passes trivially.
    QCOMPARE(links.mid(0, extraLinks.size()), extraLinks);
    QCOMPARE(links.mid(extraLinks.size()), QStringList(15, kSite));
}

void ReportWindowTest::leftPressOpensALinkOnce() {
    Program program;
    program.find("Ann", "March", "5");
    ReportWindow report(program.services, program.shell.reading());
    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    ReportTextBox* box = report.reportBox();
    QWidget* viewport = box->viewport();
    const QPoint link = firstLinkPoint(box);
    // Confirms that the point really lies on the site link before any click is sent.
    QCOMPARE(box->anchorAt(link), kSite);

    QTest::mouseMove(viewport, link);
    QTest::mouseClick(viewport, Qt::RightButton, {}, link);
    QVERIFY(program.services.openedAddresses.isEmpty()); // hover and right button: nothing
    // A right click may open a context menu. Closing it keeps the menu from taking the presses
    // that follow.
    if (QWidget* contextMenu = QApplication::activePopupWidget()) {
        contextMenu->close();
    }

    QTest::mousePress(viewport, Qt::LeftButton, {}, link);
    // The address opens on the press, and the release adds nothing, so one click opens it once.
    QCOMPARE(program.services.openedAddresses, QStringList{kSite}); // on the press itself
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, link);
    QCOMPARE(program.services.openedAddresses, QStringList{kSite});

    program.services.openedAddresses.clear();
    // A double-click as the system delivers it: a click, then the second click as a double-click.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, link);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, link);
    // The whole click-then-double-click sequence opens the address only once.
    QCOMPARE(program.services.openedAddresses, QStringList{kSite});

    program.services.openedAddresses.clear();
    // A point on the plain label "Name", away from any link. A left click there must open nothing.
    const QPoint plain = box->cursorRect(box->document()->find("Name")).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, plain);
    QVERIFY(program.services.openedAddresses.isEmpty());
}

void ReportWindowTest::linksAreOffOnceTheWindowCloses() {
    Program program;
    program.find("Ann", "March", "5");
    ReportWindow report(program.services, program.shell.reading());
    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    const QPoint link = firstLinkPoint(report.reportBox());
    report.close();
    // The same point pressed after the window has closed must not open the link.
    QTest::mousePress(report.reportBox()->viewport(), Qt::LeftButton, {}, link);
    QVERIFY(program.services.openedAddresses.isEmpty());
}

void ReportWindowTest::printsTheWholeReport_data() {
    QTest::addColumn<bool>("withSelection");
    QTest::newRow("nothing selected") << false;
    QTest::newRow("part of the report selected") << true;
}

void ReportWindowTest::printsTheWholeReport() {
    QFETCH(bool, withSelection);
    Program program;
    program.find("Ann", "March", "5");
    ReportWindow report(program.services, program.shell.reading());
    if (withSelection) {
        // find selects "Element", so the print starts with part of the report selected.
        QTextCursor cursor = report.reportBox()->document()->find("Element");
        report.reportBox()->setTextCursor(cursor);
    }
    QTest::mouseClick(child<QPushButton>(&report, "cmdPrint"), Qt::LeftButton);
    QCOMPARE(program.services.printed.size(), 1);
    // The whole report is printed whether or not there is a selection, and the selection is
    // cleared afterwards.
    QCOMPARE(program.services.printed[0], report.reportBox()->toPlainText());
    QVERIFY(!report.reportBox()->textCursor().hasSelection());
    QVERIFY(program.services.messages.empty());
}

void ReportWindowTest::noPrinterOffersAPdf_data() {
    QTest::addColumn<QString>("why"); // why there is no printer, as the services say
    QTest::addColumn<QString>("question");
    // With no reason given, the first sentence ends at "report."; a reason is added after a colon.
    // A "\r" separates the two sentences of the question.
    QTest::newRow("none set up") << QString()
                                 << "There is no printer to print the report on.\rDo you want to "
                                    "save it as a PDF file instead?";
    QTest::newRow("a print server that did not answer")
        << "the print server did not answer within 2 seconds"
        << "There is no printer to print the report on: the print server did not answer within 2 "
           "seconds.\rDo you want to save it as a PDF file instead?";
}

void ReportWindowTest::noPrinterOffersAPdf() {
    QFETCH(QString, why);
    QFETCH(QString, question);
    const QString pdf = dir_.filePath("report.pdf");
    // Removes any PDF left by the previous row, so the checks read the file this row makes.
    QFile::remove(pdf);
    // The set-up lambda shapes the fake services before the program starts: no printer, the row's
    // reason, one Yes answer and one file name for the save dialog.
    Program program([&](FakeServices& services) {
        services.hasPrinter = false;
        services.noPrinterReason = why;
        services.answers = {MessageAnswer::Yes};
        services.fileNames = {pdf};
    });
    program.find("Ann", "March", "5");
    ReportWindow report(program.services, program.shell.reading());
    // A selection is in place, yet the PDF must still hold every label.
    report.reportBox()->setTextCursor(report.reportBox()->document()->find("Quality"));
    QSignalSpy written(&report, &ReportWindow::pdfFinished);
    QTest::mouseClick(child<QPushButton>(&report, "cmdPrint"), Qt::LeftButton);
    QVERIFY(written.wait(20000)); // the PDF is made on a thread of its own

    // The question is the only message, a yes/no question owned by "frmSave".
    QCOMPARE(program.services.messages.size(), std::size_t{1});
    QCOMPARE(program.services.messages[0].style, MessageStyle::YesNoQuestion);
    QCOMPARE(program.services.messages[0].owner, QString("frmSave"));
    QCOMPARE(program.services.messages[0].text, question);
    QVERIFY(program.services.printed.isEmpty());
    // The recorded dialog reads as title, filter text, pattern and default extension, separated by
    // " | ".
    QCOMPARE(program.services.dialogs,
             QStringList{"Save the Report as PDF | PDF Document|*.pdf | pdf"});
    QVERIFY(program.services.dialogKinds == std::vector{FileDialogKind::Save});
    SKIP_WHERE_PDF_TEXT_CANNOT_BE_READ();
    // simplified collapses the runs of spaces and line breaks that -layout inserts, so each label
    // can be matched as one phrase.
    const QString text = pdfText(pdf).simplified();
    for (const QString& label : kLabels) {
        QVERIFY2(text.contains(label.trimmed()), qPrintable(label));
    }
    QVERIFY(text.contains("Report Generated By " + kSite));
}

// The PDF is made on a thread of its own, which Qt 6.4 allows (layout, painting to a PDF and
// font subsetting off the GUI thread): it holds the same text, in the same fonts, as one made on
// the window's thread. Should a Qt version stop allowing it, the two part here.
void ReportWindowTest::pdfMadeOffTheWindowsThreadIsTheSame() {
    const QString pdf = dir_.filePath("threaded.pdf");
    const QString reference = dir_.filePath("reference.pdf");
    Program program([&](FakeServices& services) {
        services.hasPrinter = false;
        services.answers = {MessageAnswer::Yes};
        services.fileNames = {pdf};
    });
    program.find("Ann", "March", "5");
    ReportWindow report(program.services, program.shell.reading());
    QSignalSpy written(&report, &ReportWindow::pdfFinished);
    QTest::mouseClick(child<QPushButton>(&report, "cmdPrint"), Qt::LeftButton);
    QVERIFY(written.wait(20000));
    {
        // A reference PDF made on the test's own thread from the same document with the same
        // title. The inner scope destroys the writer before the file is read.
        QPdfWriter writer(reference);
        writer.setTitle("Zelvorin Report");
        report.reportBox()->document()->print(&writer);
    }
    // The fonts by name (without the tag each subset gets, "ABCDEF+"), kind and embedding.
    auto fonts = [](const QString& path) {
        QProcess pdffonts;
        // pdffonts lists one font per row after two header lines, which mid(2) skips.
        pdffonts.start("pdffonts", {path});
        pdffonts.waitForFinished(20000);
        QStringList names;
        for (const QString& line :
             QString::fromUtf8(pdffonts.readAllStandardOutput()).split('\n').mid(2)) {
            // The row is split on single spaces after simplify. Rows of three fields or fewer,
            // such as the trailing empty line, are skipped.
            QStringList fields = line.simplified().split(' '); // name, kind ..., object id
            if (fields.size() > 3) {
                // Keeps only the text after the last '+', so "ABCDEF+Sans" becomes "Sans" and the
                // random subset tag does not affect the comparison.
                fields[0] = fields[0].section('+', -1);
                // Drops the last two fields, which form the object id and differ between files.
                // Everything before them, including the kind and the embedding flags, is kept.
                names << fields.mid(0, fields.size() - 2).join(' ');
            }
        }
        // Sorted, so the order in which fonts appear in each file does not matter.
        names.sort();
        return names;
    };
    SKIP_WHERE_PDF_TEXT_CANNOT_BE_READ();
    // Must not be empty, so two timed-out extractions cannot pass by being equal.
    QVERIFY(!pdfText(reference).isEmpty());
    QCOMPARE(pdfText(pdf), pdfText(reference));
    QVERIFY(!fonts(reference).isEmpty());
    QCOMPARE(fonts(pdf), fonts(reference));
}

// The PDF is begun when the user says Yes and made while the file is chosen; a cancelled choice
// keeps it, and every later save of the same window writes those bytes.
void ReportWindowTest::onePdfServesEverySave() {
    const QString first = dir_.filePath("first.pdf");
    const QString second = dir_.filePath("second.pdf");
    Program program([&](FakeServices& services) {
        services.hasPrinter = false;
        // Three Yes answers and three file names. The empty first name acts as a cancelled dialog,
        // and the other two are real targets.
        services.answers = {MessageAnswer::Yes, MessageAnswer::Yes, MessageAnswer::Yes};
        services.fileNames = {QString(), first, second};
    });
    program.find("Ann", "March", "5");
    ReportWindow report(program.services, program.shell.reading());
    QSignalSpy written(&report, &ReportWindow::pdfFinished);
    auto* print = child<QPushButton>(&report, "cmdPrint");
    QTest::mouseClick(print, Qt::LeftButton); // cancelled in the dialog
    QTest::mouseClick(print, Qt::LeftButton);
    // The first pdfFinished is awaited before the third click.
    QVERIFY(written.wait(20000));
    QTest::mouseClick(print, Qt::LeftButton);
    // The third save may have signalled before the wait starts. In that case the spy already holds
    // two entries and no wait is needed.
    QVERIFY(written.size() == 2 || written.wait(20000));

    QCOMPARE(program.services.dialogs.size(), 3);
    QCOMPARE(program.services.messages.size(), std::size_t{3}); // the three questions only
    // The file starts with the PDF header, and the second save's bytes match the first save's
    // exactly.
    QVERIFY(readFile(first).startsWith("%PDF-"));
    QCOMPARE(readFile(second), readFile(first));
    SKIP_WHERE_PDF_TEXT_CANNOT_BE_READ();
    QVERIFY(pdfText(first).contains("Ann"));
}

void ReportWindowTest::returnPressesOnlyAFocusedButton_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("printed");
    QTest::addColumn<int>("saveDialogs");
    // "RTB" is the report box's object name. The last two columns give the number of prints and
    // the number of save dialogs expected.
    QTest::newRow("Return in the report box") << "RTB" << int(Qt::Key_Return) << 0 << 0;
    QTest::newRow("keypad Enter in the report box") << "RTB" << int(Qt::Key_Enter) << 0 << 0;
    QTest::newRow("Return on Print") << "cmdPrint" << int(Qt::Key_Return) << 1 << 0;
    // The save dialog opens once. Its answer is the fake's default, which cancels, so nothing is
    // written.
    QTest::newRow("keypad Enter on Save") << "cmdSave" << int(Qt::Key_Enter) << 0 << 1;
}

// The window has no default button: Return in the report box (where the focus is when the
// window opens) neither prints nor saves; a focused button still presses on Return and Enter.
void ReportWindowTest::returnPressesOnlyAFocusedButton() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, printed);
    QFETCH(int, saveDialogs);
    Program program;
    program.find("Ann", "March", "5");
    ReportWindow report(program.services, program.shell.reading());
    report.show();
    QVERIFY(QTest::qWaitForWindowActive(&report));
    QWidget* target = child(&report, qPrintable(focus));
    target->setFocus();
    QCOMPARE(report.focusWidget(), target);
    // Keypad Enter is sent with KeypadModifier, as a real keypad key would carry it.
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(target, Qt::Key(key), modifiers);
    // Lets any reaction queued by the key press run before the counts are read.
    QApplication::processEvents();
    QCOMPARE(int(program.services.printed.size()), printed);
    QCOMPARE(int(program.services.dialogs.size()), saveDialogs);
    // Neither key closes the window.
    QVERIFY(report.isVisible());
}

// The report is laid out once, at the width beside its scroll bar: not first across the whole
// box and again when the bar appears.
void ReportWindowTest::reportIsLaidOutOnce() {
    Program program;
    program.find("Ann", "March", "5");
    ReportWindow report(program.services, program.shell.reading());
    QTextDocument* document = report.reportBox()->document();
    QList<qreal> widths;
    // Records the text width every time the layout reports a new document size. The report is the
    // connection's context, so the connection ends when the report is destroyed.
    connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, &report,
            [&] { widths << document->textWidth(); });
    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    QApplication::processEvents();
    QVERIFY(report.reportBox()->verticalScrollBar()->isVisible());
    // Exactly one layout pass, at the viewport's width once the scroll bar is showing.
    QCOMPARE(widths, QList<qreal>{qreal(report.reportBox()->viewport()->width())});
}

void ReportWindowTest::closedDuringThePrinterLookUpAsksNothing_data() {
    // Every row has a slow-answer reason and one Yes answer ready, so any question or print that
    // got through would show up in the records.
    QTest::addColumn<bool>("hasPrinter"); // what the look-up finds in the end
    QTest::newRow("no printer: no PDF is offered") << false;
    QTest::newRow("a printer: nothing is printed") << true;
}

// The window closed (its close box) while the print server is slow to answer closes at once and
// asks nothing: no PDF question over a window that has gone, and no print.
void ReportWindowTest::closedDuringThePrinterLookUpAsksNothing() {
    QFETCH(bool, hasPrinter);
    Program program([&](FakeServices& services) {
        services.hasPrinter = hasPrinter;
        services.noPrinterReason = "the print server did not answer within 2 seconds";
        services.answers = {MessageAnswer::Yes};
    });
    program.find("Ann", "March", "5");
    ReportWindow report(program.services, program.shell.reading());
    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    bool hiddenDuringTheWait = false;
    // The fake services call this hook during the printer look-up. It runs a nested event loop for
    // 300 ms, and at 50 ms it closes the window through its native handle.
    program.services.duringPrinterLookup = [&] {
        // The look-up waits as the services' does, painting, with input held back.
        QEventLoop waiting;
        QTimer::singleShot(50, &report, [&] {
            report.windowHandle()->close(); // as the close box asks
            // Visibility is recorded right at the close, proving the window hides at once rather
            // than when the look-up ends.
            hiddenDuringTheWait = !report.isVisible();
        });
        QTimer::singleShot(300, &waiting, &QEventLoop::quit);
        // Timers and painting still run in this loop while user input is held back.
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    };
    QTest::mouseClick(child<QPushButton>(&report, "cmdPrint"), Qt::LeftButton);
    QVERIFY(hiddenDuringTheWait);
    QVERIFY(!report.isVisible());
    // After the look-up there is no message, print or file dialog, whatever the look-up found.
    QCOMPARE(program.services.messageTexts(), QStringList());
    QCOMPARE(program.services.printed, QStringList());
    QCOMPARE(program.services.dialogs, QStringList());
}

void ReportWindowTest::failedPrintIsReported() {
    // The fake's print fails, and the only message must be an error saying so.
    Program program([](FakeServices& services) { services.printSucceeds = false; });
    program.find("Ann", "March", "5");
    ReportWindow report(program.services, program.shell.reading());
    QTest::mouseClick(child<QPushButton>(&report, "cmdPrint"), Qt::LeftButton);
    QCOMPARE(program.services.messageTexts(), QStringList{"The report could not be printed."});
    QCOMPARE(program.services.messages[0].style, MessageStyle::Error);
}

void ReportWindowTest::bannerOpensTheFullyBrandedPage() {
    Program program;
    program.find("Ann", "March", "5");
    ReportWindow report(program.services, program.shell.reading());
    QWidget* frame = child(&report, "fraFullBrand");
    // Hit-tests the centre of the label within the frame, so the check passes only if the label
    // lies in front where a real click would reach it.
    QWidget* front = frame->childAt(child(&report, "lblFullBrand")->geometry().center());
    QCOMPARE(front->objectName(), QString("lblFullBrand"));
    QTest::mouseClick(front, Qt::LeftButton);
    // Both banner labels are clicked, and their pages open in that order.
    QTest::mouseClick(child(&report, "Label14"), Qt::LeftButton);
    QCOMPARE(program.services.openedAddresses,
             (QStringList{expectedPage("fully-branded"), expectedPage("home-page")}));
}

void ReportWindowTest::savedFileHoldsFourScrambledLines() {
    const QString path = dir_.filePath("ann.zvn");
    Program program([&](FakeServices& services) { services.fileNames = {path}; });
    program.find(kAnn.name, kAnn.month, kAnn.day, kAnn.year);
    ReportWindow report(program.services, program.shell.reading());
    QTest::mouseClick(child<QPushButton>(&report, "cmdSave"), Qt::LeftButton);

    // The written file must match the known bytes kAnnFile byte for byte.
    QCOMPARE(readFile(path), kAnnFile);
    // The save dialog's description: title, filter text, pattern and default extension.
    QCOMPARE(program.services.dialogs,
             QStringList{"Save Your Zelvorin Result .... | Rich Text Format | *.zvn | zvn"});
    QVERIFY(program.services.dialogKinds == std::vector{FileDialogKind::Save});
    QVERIFY(program.services.messages.empty()); // success says nothing
}

void ReportWindowTest::saveThenOpenGivesTheSameReading_data() {
    testing::addRoundTripRows();
}

void ReportWindowTest::saveThenOpenGivesTheSameReading() {
    QFETCH(QString, name);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QString, year);
    // Each row gets its own file, named after its data tag.
    const QString path = dir_.filePath(QStringLiteral("round-%1.zvn").arg(QTest::currentDataTag()));
    // The same path answers both dialogs: first the save, then the open.
    Program program([&](FakeServices& services) { services.fileNames = {path, path}; });
    program.find(name, month, day, year);
    const Reading saved = program.shell.reading();
    const QString sign = child<QLabel>(program.result(), "lblSunSign")->text();
    {
        ReportWindow report(program.services, program.shell.reading());
        QTest::mouseClick(child<QPushButton>(&report, "cmdSave"), Qt::LeftButton);
    }
    QTest::mouseClick(child<QPushButton>(program.result(), "cmdBack"), Qt::LeftButton);
    program.find("Someone Else", "January", "1"); // the open must replace this reading whole
    QTest::mouseClick(child<QPushButton>(program.result(), "cmdBack"), Qt::LeftButton);

    // Open from the main window replaces that window with the result window and needs no message.
    // processEvents lets the switch finish before the checks.
    QTest::mouseClick(child<QPushButton>(program.main(), "cmdOpen"), Qt::LeftButton);
    QApplication::processEvents();
    QVERIFY(program.services.messages.empty());
    QVERIFY(!program.main());
    QVERIFY(program.result());
    QCOMPARE(child<QLabel>(program.result(), "lblSunSign")->text(), sign);
    QCOMPARE(QString::fromStdString(program.shell.reading().PersonName), name);
    // The reading read back equals the one saved, and the sun sign label matches too.
    QVERIFY(program.shell.reading() == saved);
    QCOMPARE(program.services.dialogs.last(),
             QString("Select the source file | Sornavel (*.zvn)|*.zvn | zvn"));
    QVERIFY(program.services.dialogKinds.back() == FileDialogKind::Open);
}

void ReportWindowTest::cancelledSaveWritesNothing() {
    Program program; // the fake dialog answers with a cancel
    program.find("Ann", "March", "5");
    ReportWindow report(program.services, program.shell.reading());
    QTest::mouseClick(child<QPushButton>(&report, "cmdSave"), Qt::LeftButton);
    // One dialog was shown and no message followed.
    QCOMPARE(program.services.dialogs.size(), 1);
    QVERIFY(program.services.messages.empty());
}

void ReportWindowTest::saveRefusesAReadingThatWouldNotReadBack() {
    // U+0006 scrambles to CR: the file's first line would split and Open would refuse the file.
    // The name box admits no such name; a reading that holds one anyway is not written.
    const QString path = dir_.filePath("split.zvn");
    const QByteArray old("an older reading");
    // An older file sits at the target so the test can show that a refused save leaves it
    // untouched.
    writeFile(path, old);
    Program program([&](FakeServices& services) { services.fileNames = {path}; });
    program.find("Ann", "March", "5");
    Reading reading = program.shell.reading();
    // The name is changed directly on the reading, bypassing the name box's check.
    reading.PersonName = "An\x06n";
    ReportWindow report(program.services, reading);
    QTest::mouseClick(child<QPushButton>(&report, "cmdSave"), Qt::LeftButton);
    QCOMPARE(program.services.messageTexts(),
             QStringList{"The reading could not be saved as \"split.zvn\".\rThe name holds a "
                         "character that cannot be saved."});
    QCOMPARE(readFile(path), old);
}

void ReportWindowTest::failedSaveIsReportedAndKeepsTheOldFile_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("oldFile");
    QTest::newRow("folder that does not exist") << "no-such-folder/ann.zvn" << false;
    QTest::newRow("path that is a folder") << "folder.zvn" << false;
    QTest::newRow("write fails over an old file") << "kept.zvn" << true;
}

void ReportWindowTest::failedSaveIsReportedAndKeepsTheOldFile() {
    QFETCH(QString, path);
    QFETCH(bool, oldFile);
    const QString target = dir_.filePath(path);
    // A directory is created at the target path, so the file cannot be opened for writing.
    if (path == "folder.zvn") {
        QVERIFY(QDir(dir_.path()).mkpath("folder.zvn"));
    }
    const QByteArray old("an older reading");
    if (oldFile) {
        // Only the last row writes an old file beforehand. The first two rows must end with no
        // file at the target.
        writeFile(target, old);
    }
    Program program([&](FakeServices& services) { services.fileNames = {target}; });
    program.find("Ann", "March", "5");
    ReportWindow report(program.services, program.shell.reading());
    {
#ifdef Q_OS_WIN
        if (oldFile) {
            QSKIP("Windows has no file size limit to make the write fail with");
        }
#else
        // Permissions stop nothing for root, so the write is made to fail the way a full disk
        // does: a file size limit below the new file's 21 bytes.
        FileSizeLimit limit(oldFile ? 10 : RLIM_INFINITY);
#endif
        // The limit lasts only for the click. Leaving the scope restores it before the checks read
        // files.
        QTest::mouseClick(child<QPushButton>(&report, "cmdSave"), Qt::LeftButton);
    }
    QCOMPARE(program.services.messages.size(), std::size_t{1});
    QVERIFY(program.services.messages[0].text.startsWith("The reading could not be saved as"));
    QCOMPARE(program.services.messages[0].style, MessageStyle::Error);
    if (oldFile) {
        QCOMPARE(readFile(target), old);
        // Only the kept name exists in the directory, with no other file beginning with that name
        // next to it.
        QCOMPARE(QDir(dir_.path()).entryList({"kept.zvn*"}), QStringList{"kept.zvn"});
    } else {
        // Neither the missing folder nor the directory row may leave a regular file at the target.
        QVERIFY(!QFileInfo(target).isFile());
    }
}

// QTEST_MAIN creates the application and runs the slots. The .moc include is needed because a
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(ReportWindowTest)
#include "report_window_test.moc"
