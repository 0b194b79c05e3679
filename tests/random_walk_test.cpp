// Drives the real windows through thousands of random but legal user actions and checks after
// every step that the program is in one sound state: exactly one working window or only the
// farewell window open, and the result window showing the sign of the last accepted date.
// The seed is printed; set ZELVORIN_WALK_SEED to repeat a walk.
#include "core/sun_sign.h"
#include "report/report_text_box.h"
#include "report/saved_reading.h"
#include "ui/farewell_window.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <deque>
#include <random>

using namespace zelvorin;
using namespace zelvorin::testing;

namespace {

// Names typed into the name box. Find tests the box text with isEmpty, so the "" entry is the only
// one that leaves the main window expected; "   " is expected to reach the result window. Other
// entries bring in characters Windows-1252 lacks, ampersands, markup and addresses.
const QStringList kNames{"",
                         "Ann",
                         "   ",
                         "Zoë",
                         "Jürgen Ü",
                         "Łukasz",
                         "x && y",
                         "<b>bold</b>",
                         "file:///etc/passwd",
                         "see http://a.example"};

// Sorting makes the result independent of the order topLevelWidgets returns. Check compares it
// with a list of zero or one names, so any extra visible window fails the step, such as a second
// working window or a dialog left open. Popups and tooltips are left out.
QStringList VisibleWindows() {
    QStringList names;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() != Qt::Popup &&
            window->windowType() != Qt::ToolTip) {
            names << window->objectName();
        }
    }
    names.sort();
    return names;
}

} // namespace

// The test's model of the program is expectedWindow_ and expectedSign_. Each Step function updates
// that model right after the action it expects to change the state, and Check compares the real
// windows with it.
class RandomWalkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void walk();

private:
    // Returns a value in 0..count-1, for example Pick(9) gives 0 to 8. Every random choice,
    // including the draws handed to each new Program, comes from rng_, so the same seed makes the
    // same sequence of calls and repeats a walk exactly.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng_); }
    // True for Pick(100) values 0..percent-1, so Chance(30) holds for 30 of the 100 values.
    bool Chance(int percent) { return Pick(100) < percent; }
    void Log(const QString& action);
    QString Trail() const;

    void StepOnMain();
    void StepOnResult();
    void StepOnFarewell();
    void Find(const QString& name);
    void AboutWindow();
    void ReportWindow();
    void Check();

    std::mt19937 rng_;
    // The seed used when ZELVORIN_WALK_SEED is not set.
    quint32 seed_ = 12122026;
    QTemporaryDir dir_;
    QString goodFile_;
    QString damagedFile_;
    std::unique_ptr<Program> program_;
    // The object name of the one window that should be visible: "frmMain", "frmZelvorin" or
    // "frmFarewell", or empty once the farewell window has closed. walk also uses it to choose
    // which Step function runs and when to start a fresh Program.
    QString expectedWindow_;
    // Set only when an action should reach the result window. Check reads it only while
    // expectedWindow_ is "frmZelvorin", so a stale value after going back is harmless.
    QString expectedSign_;
    int step_ = 0;
    // Holds at most the 12 most recent actions, trimmed by Log.
    std::deque<QString> trail_;
};

void RandomWalkTest::initTestCase() {
    if (qEnvironmentVariableIsSet("ZELVORIN_WALK_SEED")) {
        // toUInt gives 0 for text that is not a number, so a malformed value walks with seed 0
        // rather than the default.
        seed_ = qEnvironmentVariable("ZELVORIN_WALK_SEED").toUInt();
    }
    qInfo("random walk seed %u (set ZELVORIN_WALK_SEED to repeat)", seed_);
    rng_.seed(seed_);
    QVERIFY(dir_.isValid());
    goodFile_ = dir_.filePath("good.zvn");
    damagedFile_ = dir_.filePath("damaged.zvn");
    const auto good = EncodeSavedReading({"Walker", "October", "23", "1985"});
    QFile file(goodFile_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(good->data(), qint64(good->size()));
    file.close();
    QFile damaged(damagedFile_);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // The damaged file is the first 9 bytes of the good encoding with stray bytes after them. The
    // walk never assumes whether it decodes: StepOnMain runs DecodeSavedReading on the file's
    // bytes and expects whatever that gives.
    damaged.write(QByteArray::fromStdString(good->substr(0, 9)) + "\x01\x02\r\n");
}

void RandomWalkTest::Log(const QString& action) {
    // Entries read like "40: back", and the step number lets a failure message be matched to the
    // step count.
    trail_.push_back(QStringLiteral("%1: %2").arg(step_).arg(action));
    if (trail_.size() > 12) {
        trail_.pop_front();
    }
}

QString RandomWalkTest::Trail() const {
    // Used as the QVERIFY2 message, so each failure reports the seed and step needed to replay it,
    // for example "seed 5, step 40; last actions:" followed by indented entries.
    QString text = QStringLiteral("seed %1, step %2; last actions:\n").arg(seed_).arg(step_);
    for (const QString& line : trail_) {
        text += "  " + line + '\n';
    }
    return text;
}

void RandomWalkTest::Find(const QString& name) {
    MainWindow* main = program_->main();
    // Month and day are read before the click, while the main window still shows them.
    const QString month = Child<QComboBox>(main, "cboMonth")->currentText();
    const QString day = Child<QComboBox>(main, "cboDate")->currentText();
    Log(QStringLiteral("find for '%1' born %2 %3")
            .arg(Child<QLineEdit>(main, "txtName")->text(), month, day));
    QTest::mouseClick(Child<QPushButton>(main, "cmdProceed"), Qt::LeftButton);
    // Only a non-empty name is expected to move to the result window. The expected sign then
    // depends on month and day alone, not on the year or the name's characters.
    if (!name.isEmpty()) {
        const std::string m = month.toStdString();
        const std::string d = day.toStdString();
        expectedSign_ = QString::fromStdString(std::string(ResolveSunSign(m, d)));
        expectedWindow_ = "frmZelvorin";
    }
}

void RandomWalkTest::AboutWindow() {
    Log("about window");
    // Registered before the caller triggers mnuAbout, so the handler is waiting when the window
    // opens. It clicks one of the two labels a quarter of the time each, then always closes the
    // window with cmdOK.
    OnNextModal([this](QWidget* about) {
        if (Chance(50)) {
            QTest::mouseClick(Child(about, Chance(50) ? "lblHomePage" : "lblCobrand"),
                              Qt::LeftButton);
        }
        QTest::mouseClick(Child<QPushButton>(about, "cmdOK"), Qt::LeftButton);
    });
}

void RandomWalkTest::ReportWindow() {
    Log("report window");
    OnNextModal([this](QWidget* report) {
        // Pick(4) gives 0 to 3 actions, so the report window may be closed straight away. The
        // outcome of a save or print is not checked here, only that the program returns to a sound
        // state afterwards.
        for (int i = Pick(4); i > 0; --i) {
            switch (Pick(4)) {
            case 0:
                // About 30% of saves aim under a "missing" folder that is never created. Assigning
                // fileNames replaces the queue, so the next dialog returns this name.
                program_->services.fileNames = {Chance(70) ? dir_.filePath("saved.zvn")
                                                           : dir_.filePath("missing/saved.zvn")};
                Log("  save");
                QTest::mouseClick(Child<QPushButton>(report, "cmdSave"), Qt::LeftButton);
                break;
            case 1:
                program_->services.hasPrinter = Chance(70);
                // Queues a No for the next question box. When the queue is empty FakeMessages
                // still answers No to a question and OK to anything else.
                program_->services.answers = {MessageAnswer::No};
                Log("  print");
                QTest::mouseClick(Child<QPushButton>(report, "cmdPrint"), Qt::LeftButton);
                break;
            case 2:
                Log("  forum link");
                QTest::mouseClick(Child(report, "Label14"), Qt::LeftButton);
                break;
            default: {
                Log("  select all and copy");
                auto* box = Child<ReportTextBox>(report, "RTB");
                box->selectAll();
                box->copy();
                break;
            }
            }
        }
        // Closing the report window directly ends the modal, which Check requires before the next
        // step.
        report->close();
    });
}

void RandomWalkTest::StepOnMain() {
    MainWindow* main = program_->main();
    // Of the nine values, typing and Find get two each and the rest one each. Exiting happens on
    // only 30% of the last value, so walks spend most steps inside the program.
    switch (Pick(9)) {
    case 0:
    case 1: {
        const QString name = kNames[Pick(int(kNames.size()))];
        Log("type name '" + name + "'");
        QLineEdit* box = Child<QLineEdit>(main, "txtName");
        // Clearing first makes the box hold exactly the chosen name, so Find's expectation matches
        // what was typed.
        box->clear();
        TypeText(box, name);
        break;
    }
    case 2: {
        const char* lists[] = {"cboMonth", "cboDate", "cboYear"};
        QComboBox* list = Child<QComboBox>(main, lists[Pick(3)]);
        list->setCurrentIndex(Pick(list->count()));
        Log(QStringLiteral("pick %1 in %2").arg(list->currentText(), list->objectName()));
        break;
    }
    case 3:
    case 4:
        Find(Child<QLineEdit>(main, "txtName")->text());
        break;
    case 5: {
        // The empty name is a cancelled dialog in FakeFileDialogs. saved.zvn exists only if an
        // earlier report save in this walk wrote it.
        const QString files[] = {goodFile_, damagedFile_, dir_.filePath("missing.zvn"), QString(),
                                 dir_.filePath("saved.zvn")};
        const QString file = files[Pick(5)];
        program_->services.fileNames = {file};
        Log("open '" + file + "'");
        // What the file should lead to, worked out from its bytes.
        std::optional<SavedReading> saved;
        QFile source(file);
        // The file is opened only when a name was chosen. A missing, unreadable or undecodable
        // file leaves saved empty and the expectation unchanged, so the main window must stay the
        // only window open.
        if (!file.isEmpty() && source.open(QIODevice::ReadOnly)) {
            saved = DecodeSavedReading(source.readAll().toStdString());
        }
        QTest::mouseClick(Child<QPushButton>(main, "cmdOpen"), Qt::LeftButton);
        if (saved) {
            expectedSign_ = QString::fromStdString(
                std::string(ResolveSunSign(saved->BirthMonth, saved->BirthDay)));
            expectedWindow_ = "frmZelvorin";
        }
        break;
    }
    case 6: {
        const char* items[] = {"mnuOnline", "mnuVisit", "mnuUpdate", "mnuDonate"};
        const char* item = items[Pick(4)];
        Log(QStringLiteral("menu %1").arg(item));
        // None of these items changes the expectation, so each must leave the main window as the
        // only one open.
        MenuItem(main, item)->trigger();
        break;
    }
    case 7:
        if (Chance(50)) {
            AboutWindow();
            MenuItem(main, "mnuAbout")->trigger();
        } else {
            Log("forum link");
            QTest::mouseClick(Child(main, "Label14"), Qt::LeftButton);
        }
        break;
    default:
        if (Chance(30)) {
            Log("exit from the main window");
            // void(...) gives both arms of the conditional the same type. Either route is expected
            // to reach the farewell window.
            Chance(50) ? MenuItem(main, "mnuExit")->trigger() : void(main->close());
            expectedWindow_ = "frmFarewell";
        }
        break;
    }
}

void RandomWalkTest::StepOnResult() {
    ResultWindow* result = program_->result();
    // Seven values: two for switching tabs, one each for back, print, about and the brand label,
    // and exiting on 30% of the last.
    switch (Pick(7)) {
    case 0:
    case 1: {
        QTabBar* tabs = Child<QTabBar>(result, "Tabs");
        const int tab = Pick(2);
        Log(QStringLiteral("tab %1").arg(tab + 1));
        // Clicks the centre of tab 0 or 1, so the tab bar must have at least two tabs.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        break;
    }
    case 2:
        Log("back");
        Chance(50) ? MenuItem(result, "mnuBack")->trigger()
                   : QTest::mouseClick(Child<QPushButton>(result, "cmdBack"), Qt::LeftButton);
        expectedWindow_ = "frmMain";
        break;
    case 3:
        // The print action on the result window is expected to open the report window as a modal,
        // so its handler is registered before the trigger.
        ReportWindow();
        Chance(50) ? MenuItem(result, "mnuPrint")->trigger()
                   : QTest::mouseClick(Child<QPushButton>(result, "cmdPrint"), Qt::LeftButton);
        break;
    case 4:
        AboutWindow();
        MenuItem(result, "mnuAbout")->trigger();
        break;
    case 5:
        Log("brand label");
        QTest::mouseClick(Child(result, "lblFullBrand"), Qt::LeftButton);
        break;
    default:
        if (Chance(30)) {
            Log("exit from the result window");
            switch (Pick(3)) {
            case 0:
                QTest::mouseClick(Child<QPushButton>(result, "cmdExit"), Qt::LeftButton);
                break;
            case 1:
                MenuItem(result, "mnuExit")->trigger();
                break;
            default:
                result->close();
            }
            expectedWindow_ = "frmFarewell";
        }
        break;
    }
}

// Text typed here is never checked. Only the closing route changes the expectation.
void RandomWalkTest::StepOnFarewell() {
    FarewellWindow* farewell = program_->shell.farewellWindow();
    switch (Pick(6)) {
    case 0:
    case 1: {
        const char* boxes[] = {"txtName", "txtEmail", "txtFriendName", "txtFriendEmail"};
        const QString texts[] = {"Ann", "a@b.c", "", "  ", "bob@x.org", "Zoë & co"};
        QLineEdit* box = Child<QLineEdit>(farewell, boxes[Pick(4)]);
        const QString text = texts[Pick(6)];
        Log(QStringLiteral("type '%1' in %2").arg(text, box->objectName()));
        // Focus and select-all make the typed text replace what the box held, like a user typing
        // over it.
        box->setFocus();
        box->selectAll();
        TypeText(box, text);
        break;
    }
    case 2:
        Log("refer a friend");
        QTest::mouseClick(Child<QPushButton>(farewell, "cmdSubmit"), Qt::LeftButton);
        break;
    case 3:
        Log("forum check box");
        QTest::mouseClick(Child<QCheckBox>(farewell, "Check1"), Qt::LeftButton);
        break;
    case 4:
        Log("software link");
        QTest::mouseClick(Child(farewell, "lblGoToHome"), Qt::LeftButton);
        break;
    default:
        Log("exit from the farewell window");
        Chance(50) ? QTest::mouseClick(Child<QPushButton>(farewell, "cmdClose"), Qt::LeftButton)
                   : void(farewell->close());
        // An empty expectation makes Check demand no visible window and exactly one call to
        // endProgram. It also makes walk start a fresh Program on the next step.
        expectedWindow_.clear();
        break;
    }
}

void RandomWalkTest::Check() {
    // processEvents does not run deferred deletions, so they are sent explicitly. Without this,
    // windows already closed with deleteLater could still be counted.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList expected =
        expectedWindow_.isEmpty() ? QStringList{} : QStringList{expectedWindow_};
    QVERIFY2(VisibleWindows() == expected,
             qPrintable(Trail() + "open: " + VisibleWindows().join(", ")));
    // Each modal handler must have closed its window, or the next step would run behind a modal.
    QVERIFY2(!QApplication::activeModalWidget(), qPrintable(Trail()));
    // endings counts FakeSession::endProgram calls. Each Program gets new services, so the count
    // starts at zero: it must stay 0 while a window is expected and become 1 once the farewell
    // window closes.
    QVERIFY2(program_->services.endings == (expectedWindow_.isEmpty() ? 1 : 0),
             qPrintable(Trail()));
    if (expectedWindow_ == "frmZelvorin") {
        const QString shown = Child<QLabel>(program_->result(), "lblSunSign")->text();
        QVERIFY2(shown == expectedSign_,
                 qPrintable(Trail() + "shows " + shown + ", expected " + expectedSign_));
    }
}

void RandomWalkTest::walk() {
    // qEnvironmentVariableIntValue gives 0 for an unset or non-numeric value, so "abc", "0" or no
    // setting all mean 3000 steps.
    const int steps = qEnvironmentVariableIntValue("ZELVORIN_WALK_STEPS") > 0
                          ? qEnvironmentVariableIntValue("ZELVORIN_WALK_STEPS")
                          : 3000;
    for (step_ = 0; step_ < steps; ++step_) {
        // A fresh Program is started at the first step and after each ending. The old one is
        // destroyed and its deferred deletions flushed first, so none of its objects survive into
        // the new run.
        if (!program_ || expectedWindow_.isEmpty()) {
            program_.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            program_ = std::make_unique<Program>(
                [this](FakeServices& services) { services.draws = {float(Pick(1000)) / 1000}; });
            expectedWindow_ = "frmMain";
            Log("start");
        }
        if (expectedWindow_ == "frmMain") {
            StepOnMain();
        } else if (expectedWindow_ == "frmZelvorin") {
            StepOnResult();
        } else {
            StepOnFarewell();
        }
        Check();
        // QVERIFY2 returns only from Check, so the loop stops here on the first failure and the
        // printed trail ends at the failing step.
        if (QTest::currentTestFailed()) {
            return;
        }
    }
}

QTEST_MAIN(RandomWalkTest)
#include "random_walk_test.moc"
