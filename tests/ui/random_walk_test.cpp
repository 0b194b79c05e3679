// Drives the real windows through thousands of random but legal user actions and checks after
// every step that the program is in one sound state: exactly one working window or only the
// farewell window open, and the result window showing the sign of the last accepted date.
// The walk also plays the file system's part around Save, Print to PDF and Open: a full disk (a
// small tmpfs, where the walk may mount one), a file-size limit, and a chosen file deleted or
// replaced (by another reading, by rubbish, by a pipe, by a folder, or before a write by another
// user's link to a file of the walk's that nothing else changes, for the walk's folder is shared as
// /tmp is) between choosing and reading or writing. Its files then hold exactly what the program
// meant to write: a write that failed left the old file and was reported. The seed is printed; set
// ZELVORIN_WALK_SEED to repeat a walk.
#include "file_system_support.h"
#include "logic/signs/sun_sign.h"
#include "logic/storage/saved_reading.h"
#include "test_files.h"
#include "ui/widgets/report_text_box.h"
#include "ui/windows/farewell_window.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <deque>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

using namespace zelvorin;
using namespace zelvorin::testing;

namespace {

bool gMountsPossible = false; // set in main

// Marks for what is not a regular file in the walk's picture of its folder.
const QByteArray kPipe("\0pipe", 5);
const QByteArray kFolder("\0folder", 7);
const QByteArray kLink("\0link", 5);

// Another user, who needs no account to own a link.
constexpr uid_t kOtherUser = 4242;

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

QString differing(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b) {
    QStringList names;
    for (const QString& name : a.keys() + b.keys()) {
        if (a.value(name, "<none>") != b.value(name, "<none>") && !names.contains(name)) {
            names << name + " (" +
                         QString::fromLatin1(a.value(name, "<none>").left(24).toPercentEncoding()) +
                         " / " +
                         QString::fromLatin1(b.value(name, "<none>").left(24).toPercentEncoding()) +
                         ")";
        }
    }
    return names.join(", ");
}

QStringList visibleWindows() {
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

class RandomWalkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void walk();

private:
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }
    void log(const QString& action);
    QString trail() const;

    void stepOnMain();
    void stepOnResult();
    void stepOnFarewell();
    void find(const QString& name);
    void stepOnAbout();
    void stepOnReport();
    void check();

    // The file system's part.
    QString relative(const QString& path) const { return QDir(world_).relativeFilePath(path); }
    void armFault(const QString& chosen);
    void disarmFault();
    void replaceChosenFile(const QString& path);
    std::optional<SavedReading> whatOpenFinds(const QString& path) const;
    void writeStep(QWidget* report, const char* button, const QString& target, bool pdf);

    std::mt19937 rng_;
    quint32 seed_ = 12122026;
    QTemporaryDir dir_;
    QString world_; // the walk's files; a small tmpfs where possible
    bool tmpfs_ = false;
    bool shared_ = false;        // the folder is everybody's, sticky, and links may be given away
    bool linksFollowed_ = false; // the system follows another user's link there (not protected)
    bool writing_ = false;       // the chosen file is about to be written
    QMap<QString, QByteArray> expected_; // what each file there should hold
    bool filled_ = false;                // the disk is full for this action
    std::optional<rlimit> savedLimit_;   // a file-size limit is on for this action
    std::optional<SavedReading> openFinds_;
    QMap<QString, int> played_; // how often each part of the file system's play came up
    QString goodFile_;
    QString damagedFile_;
    std::unique_ptr<Program> program_;
    QString expectedWindow_;
    QString expectedSign_;
    int step_ = 0;
    std::deque<QString> trail_;
};

void RandomWalkTest::initTestCase() {
    if (qEnvironmentVariableIsSet("ZELVORIN_WALK_SEED")) {
        seed_ = qEnvironmentVariable("ZELVORIN_WALK_SEED").toUInt();
    }
    qInfo("random walk seed %u (set ZELVORIN_WALK_SEED to repeat)", seed_);
    rng_.seed(seed_);
    QVERIFY(dir_.isValid());
    world_ = dir_.filePath("world");
    QVERIFY(QDir().mkpath(world_));
    tmpfs_ = gMountsPossible && mountTmpfs(world_, "size=1m,mode=0755");
    if (!tmpfs_) {
        qInfo("no tmpfs of the walk's own (that needs root): the walk plays no full disk");
    }
    // Everybody's folder with the sticky bit, as /tmp: another user's link there is refused by
    // Save, and followed by Open only where the system follows it.
    shared_ = geteuid() == 0 && ::chmod(QFile::encodeName(world_).constData(), 01777) == 0;
    QFile protection("/proc/sys/fs/protected_symlinks");
    linksFollowed_ = !protection.open(QIODevice::ReadOnly) || protection.readAll().trimmed() == "0";
    goodFile_ = world_ + "/good.zvn";
    damagedFile_ = world_ + "/damaged.zvn";
    const auto good = encodeSavedReading({"Walker", "October", "23", "1985"});
    QFile file(goodFile_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(good->data(), qint64(good->size()));
    file.close();
    writeFile(world_ + "/precious.zvn",
              QByteArray::fromStdString(*encodeSavedReading({"Mine", "May", "2", "1960"})));
    QFile damaged(damagedFile_);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray::fromStdString(good->substr(0, 9)) + "\x01\x02\r\n");
    damaged.close();
    expected_ = snapshot(world_);
}

void RandomWalkTest::cleanupTestCase() {
    if (tmpfs_) {
        umount2(QFile::encodeName(world_).constData(), MNT_DETACH);
    }
}

void RandomWalkTest::log(const QString& action) {
    trail_.push_back(QStringLiteral("%1: %2").arg(step_).arg(action));
    if (trail_.size() > 12) {
        trail_.pop_front();
    }
}

QString RandomWalkTest::trail() const {
    QString text = QStringLiteral("seed %1, step %2; last actions:\n").arg(seed_).arg(step_);
    for (const QString& line : trail_) {
        text += "  " + line + '\n';
    }
    return text;
}

void RandomWalkTest::find(const QString& name) {
    MainWindow* main = program_->main();
    const QString month = child<QComboBox>(main, "cboMonth")->currentText();
    const QString day = child<QComboBox>(main, "cboDate")->currentText();
    log(QStringLiteral("find for '%1' born %2 %3")
            .arg(child<QLineEdit>(main, "txtName")->text(), month, day));
    QTest::mouseClick(child<QPushButton>(main, "cmdProceed"), Qt::LeftButton);
    if (!name.isEmpty()) {
        const std::string m = month.toStdString();
        const std::string d = day.toStdString();
        expectedSign_ = QString::fromStdString(std::string(resolveSunSign(m, d)));
        expectedWindow_ = "frmZelvorin";
    }
}

void RandomWalkTest::stepOnAbout() {
    log("about window");
    onNextModal([this](QWidget* about) {
        if (chance(50)) {
            QTest::mouseClick(child(about, chance(50) ? "lblHomePage" : "lblCobrand"),
                              Qt::LeftButton);
        }
        QTest::mouseClick(child<QPushButton>(about, "cmdOK"), Qt::LeftButton);
    });
}

// Picks what the file system does to this Save, Print or Open: nothing, a full disk, a
// file-size limit, or another program that deletes or replaces the chosen file.
void RandomWalkTest::armFault(const QString& chosen) {
    switch (pick(8)) {
    case 0:
        if (tmpfs_) {
            log("    the disk is full");
            filled_ = fillDisk(world_);
            ++played_["full disk"];
        }
        break;
    case 1: {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        savedLimit_ = limit;
        const rlim_t sizes[] = {0, 10, 4000};
        limit.rlim_cur = sizes[pick(3)];
        log(QStringLiteral("    file size limit %1 bytes").arg(qint64(limit.rlim_cur)));
        setrlimit(RLIMIT_FSIZE, &limit);
        ++played_["size limit"];
        break;
    }
    case 2:
    case 3:
        if (!chosen.isEmpty() && QFileInfo(QFileInfo(chosen).path()).isDir()) {
            program_->services.onFileChosen = [this](const QString& path) {
                replaceChosenFile(path);
            };
        }
        break;
    default:
        break;
    }
}

void RandomWalkTest::disarmFault() {
    if (savedLimit_) {
        setrlimit(RLIMIT_FSIZE, &*savedLimit_);
        savedLimit_.reset();
    }
    if (filled_) {
        QFile::remove(world_ + "/filler");
        filled_ = false;
    }
    program_->services.onFileChosen = nullptr;
}

// Another program, between the dialog and the program's reading or writing.
void RandomWalkTest::replaceChosenFile(const QString& path) {
    const QString name = relative(path);
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) {
        QDir(path).removeRecursively();
    } else {
        QFile::remove(path);
    }
    expected_.remove(name);
    ++played_["file deleted or replaced after the choice"];
    auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) {
            expected_.insert(name, bytes);
        }
    };
    switch (pick(writing_ && shared_ ? 7 : 5)) {
    case 0:
        log("    the chosen file is deleted");
        break;
    case 5:
    case 6: {
        log("    the chosen file is replaced by another user's link to precious.zvn");
        const QByteArray link = QFile::encodeName(path);
        if (::symlink("precious.zvn", link.constData()) == 0) {
            expected_.insert(name, kLink);
            QVERIFY(::lchown(link.constData(), kOtherUser, kOtherUser) == 0);
            ++played_["another user's link"];
        }
        break;
    }
    case 1:
        log("    the chosen file is replaced by another reading");
        write(QByteArray::fromStdString(*encodeSavedReading({"Swapped", "June", "5", "1977"})));
        break;
    case 2:
        log("    the chosen file is replaced by rubbish");
        write(QByteArray("\x7f\x00rubbish\r\n", 11));
        break;
    case 3:
        log("    the chosen file is replaced by a pipe");
        if (mkfifo(QFile::encodeName(path).constData(), 0600) == 0) {
            expected_.insert(name, kPipe);
        }
        break;
    default:
        log("    the chosen file is replaced by a folder");
        if (QDir().mkdir(path)) {
            expected_.insert(name, kFolder);
        }
        break;
    }
    openFinds_ = whatOpenFinds(path);
}

// The reading Open should find at `path`, from what the folder holds now.
std::optional<SavedReading> RandomWalkTest::whatOpenFinds(const QString& path) const {
    if (path.isEmpty()) {
        return std::nullopt;
    }
    auto found = expected_.constFind(relative(path));
    if (found != expected_.constEnd() && *found == kLink) {
        if (!linksFollowed_) {
            return std::nullopt;
        }
        found = expected_.constFind(QStringLiteral("precious.zvn"));
    }
    if (found == expected_.constEnd() || *found == kPipe || *found == kFolder) {
        return std::nullopt;
    }
    return decodeSavedReading(found->toStdString());
}

// Save or Save as PDF under whatever the file system does; afterwards the target holds the new
// bytes, or its old ones and the failure was reported.
void RandomWalkTest::writeStep(QWidget* report, const char* button, const QString& target,
                               bool pdf) {
    const std::size_t before = program_->services.messages.size();
    writing_ = true;
    armFault(target);
    QSignalSpy pdfWritten(report, SIGNAL(pdfFinished()));
    QTest::mouseClick(child<QPushButton>(report, button), Qt::LeftButton);
    if (pdf) {
        QVERIFY(pdfWritten.wait(20000)); // made on a thread of its own, under the fault
    }
    disarmFault();
    writing_ = false;
    bool reported = false;
    for (std::size_t i = before; i < program_->services.messages.size(); ++i) {
        const QString& text = program_->services.messages[i].text;
        reported = reported || text.startsWith("The reading could not be saved as") ||
                   text.startsWith("The report could not be saved as");
    }
    ++played_[pdf ? "PDF tried" : "Save tried"];
    if (reported) {
        ++played_[pdf ? "PDF failed, reported" : "Save failed, reported"];
        log("    reported: " + program_->services.messages.back().text.section('\r', 1));
        return; // the folder must be as it was
    }
    // Not reported, so written: the target must hold exactly the new bytes.
    QByteArray written;
    if (pdf) {
        QFile file(target);
        written = QFileInfo(target).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                               : QByteArray();
        if (!isPdf(written)) {
            written = "<a complete PDF>";
        }
    } else {
        const Reading& reading = program_->shell.reading();
        written = QByteArray::fromStdString(*encodeSavedReading(
            {reading.PersonName, reading.BirthMonth, reading.BirthDay, reading.BirthYear}));
    }
    expected_.insert(relative(target), written);
}

void RandomWalkTest::stepOnReport() {
    log("report window");
    onNextModal([this](QWidget* report) {
        for (int i = pick(4); i > 0; --i) {
            switch (pick(4)) {
            case 0: {
                const QString target =
                    chance(85) ? world_ + "/saved.zvn" : world_ + "/missing/saved.zvn";
                program_->services.fileNames = {target};
                log("  save to " + relative(target));
                writeStep(report, "cmdSave", target, false);
                break;
            }
            case 1:
                program_->services.hasPrinter = chance(70);
                if (!program_->services.hasPrinter && chance(50)) {
                    const QString target = world_ + "/report.pdf";
                    program_->services.answers = {MessageAnswer::Yes};
                    program_->services.fileNames = {target};
                    log("  print to a PDF");
                    writeStep(report, "cmdPrint", target, true);
                } else {
                    program_->services.answers = {MessageAnswer::No};
                    log("  print");
                    QTest::mouseClick(child<QPushButton>(report, "cmdPrint"), Qt::LeftButton);
                }
                break;
            case 2:
                log("  forum link");
                QTest::mouseClick(child(report, "Label14"), Qt::LeftButton);
                break;
            default: {
                log("  select all and copy");
                auto* box = child<ReportTextBox>(report, "RTB");
                box->selectAll();
                box->copy();
                break;
            }
            }
        }
        report->close();
    });
}

void RandomWalkTest::stepOnMain() {
    MainWindow* main = program_->main();
    switch (pick(9)) {
    case 0:
    case 1: {
        const QString name = kNames[pick(int(kNames.size()))];
        log("type name '" + name + "'");
        QLineEdit* box = child<QLineEdit>(main, "txtName");
        box->clear();
        typeText(box, name);
        break;
    }
    case 2: {
        const char* lists[] = {"cboMonth", "cboDate", "cboYear"};
        QComboBox* list = child<QComboBox>(main, lists[pick(3)]);
        list->setCurrentIndex(pick(list->count()));
        log(QStringLiteral("pick %1 in %2").arg(list->currentText(), list->objectName()));
        break;
    }
    case 3:
    case 4:
        find(child<QLineEdit>(main, "txtName")->text());
        break;
    case 5: {
        const QString files[] = {goodFile_, damagedFile_, world_ + "/missing.zvn", QString(),
                                 world_ + "/saved.zvn"};
        const QString file = files[pick(5)];
        program_->services.fileNames = {file};
        log("open '" + (file.isEmpty() ? file : relative(file)) + "'");
        // What the file should lead to, worked out from what the folder holds (never by opening
        // it here: it may be a pipe). Another program may change it after the choice.
        openFinds_ = whatOpenFinds(file);
        armFault(file);
        QTest::mouseClick(child<QPushButton>(main, "cmdOpen"), Qt::LeftButton);
        disarmFault();
        if (openFinds_) {
            expectedSign_ = QString::fromStdString(
                std::string(resolveSunSign(openFinds_->BirthMonth, openFinds_->BirthDay)));
            expectedWindow_ = "frmZelvorin";
        }
        break;
    }
    case 6: {
        const char* items[] = {"mnuOnline", "mnuVisit", "mnuUpdate", "mnuDonate"};
        const char* item = items[pick(4)];
        log(QStringLiteral("menu %1").arg(item));
        menuItem(main, item)->trigger();
        break;
    }
    case 7:
        if (chance(50)) {
            stepOnAbout();
            menuItem(main, "mnuAbout")->trigger();
        } else {
            log("forum link");
            QTest::mouseClick(child(main, "Label14"), Qt::LeftButton);
        }
        break;
    default:
        if (chance(30)) {
            log("exit from the main window");
            chance(50) ? menuItem(main, "mnuExit")->trigger() : void(main->close());
            expectedWindow_ = "frmFarewell";
        }
        break;
    }
}

void RandomWalkTest::stepOnResult() {
    ResultWindow* result = program_->result();
    switch (pick(7)) {
    case 0:
    case 1: {
        QTabBar* tabs = child<QTabBar>(result, "Tabs");
        const int tab = pick(2);
        log(QStringLiteral("tab %1").arg(tab + 1));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        break;
    }
    case 2:
        log("back");
        chance(50) ? menuItem(result, "mnuBack")->trigger()
                   : QTest::mouseClick(child<QPushButton>(result, "cmdBack"), Qt::LeftButton);
        expectedWindow_ = "frmMain";
        break;
    case 3:
        stepOnReport();
        chance(50) ? menuItem(result, "mnuPrint")->trigger()
                   : QTest::mouseClick(child<QPushButton>(result, "cmdPrint"), Qt::LeftButton);
        break;
    case 4:
        stepOnAbout();
        menuItem(result, "mnuAbout")->trigger();
        break;
    case 5:
        log("brand label");
        QTest::mouseClick(child(result, "lblFullBrand"), Qt::LeftButton);
        break;
    default:
        if (chance(30)) {
            log("exit from the result window");
            switch (pick(3)) {
            case 0:
                QTest::mouseClick(child<QPushButton>(result, "cmdExit"), Qt::LeftButton);
                break;
            case 1:
                menuItem(result, "mnuExit")->trigger();
                break;
            default:
                result->close();
            }
            expectedWindow_ = "frmFarewell";
        }
        break;
    }
}

void RandomWalkTest::stepOnFarewell() {
    FarewellWindow* farewell = program_->shell.farewellWindow();
    switch (pick(6)) {
    case 0:
    case 1: {
        const char* boxes[] = {"txtName", "txtEmail", "txtFriendName", "txtFriendEmail"};
        const QString texts[] = {"Ann", "a@b.c", "", "  ", "bob@x.org", "Zoë & co"};
        QLineEdit* box = child<QLineEdit>(farewell, boxes[pick(4)]);
        const QString text = texts[pick(6)];
        log(QStringLiteral("type '%1' in %2").arg(text, box->objectName()));
        box->setFocus();
        box->selectAll();
        typeText(box, text);
        break;
    }
    case 2:
        log("refer a friend");
        QTest::mouseClick(child<QPushButton>(farewell, "cmdSubmit"), Qt::LeftButton);
        break;
    case 3:
        log("forum check box");
        QTest::mouseClick(child<QCheckBox>(farewell, "Check1"), Qt::LeftButton);
        break;
    case 4:
        log("software link");
        QTest::mouseClick(child(farewell, "lblGoToHome"), Qt::LeftButton);
        break;
    default:
        log("exit from the farewell window");
        chance(50) ? QTest::mouseClick(child<QPushButton>(farewell, "cmdClose"), Qt::LeftButton)
                   : void(farewell->close());
        expectedWindow_.clear();
        break;
    }
}

void RandomWalkTest::check() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList expected =
        expectedWindow_.isEmpty() ? QStringList{} : QStringList{expectedWindow_};
    QVERIFY2(visibleWindows() == expected,
             qPrintable(trail() + "open: " + visibleWindows().join(", ")));
    QVERIFY2(!QApplication::activeModalWidget(), qPrintable(trail()));
    QVERIFY2(program_->services.endings == (expectedWindow_.isEmpty() ? 1 : 0),
             qPrintable(trail()));
    // No file the program did not mean to change has changed, no write half done, nothing
    // left over.
    const auto files = snapshot(world_);
    auto want = expected_;
    for (auto it = want.begin(); it != want.end(); ++it) {
        if (*it == kPipe) {
            *it = "<pipe>";
        } else if (*it == kFolder) {
            *it = "<folder>";
        } else if (*it == kLink) {
            *it = "<link>";
        } else if (*it == "<a complete PDF>" && !isPdf(files.value(it.key()))) {
            *it = "<a complete PDF, but not what is there>";
        } else if (*it == "<a complete PDF>") {
            *it = files.value(it.key());
        }
    }
    QVERIFY2(files == want,
             qPrintable(trail() + "the folder holds: " + QStringList(files.keys()).join(", ") +
                        "\nexpected: " + QStringList(want.keys()).join(", ") +
                        "\ndiffering: " + differing(files, want)));
    if (expectedWindow_ == "frmZelvorin") {
        const QString shown = child<QLabel>(program_->result(), "lblSunSign")->text();
        QVERIFY2(shown == expectedSign_,
                 qPrintable(trail() + "shows " + shown + ", expected " + expectedSign_));
    }
}

void RandomWalkTest::walk() {
    const int steps = qEnvironmentVariableIntValue("ZELVORIN_WALK_STEPS") > 0
                          ? qEnvironmentVariableIntValue("ZELVORIN_WALK_STEPS")
                          : 3000;
    for (step_ = 0; step_ < steps; ++step_) {
        if (!program_ || expectedWindow_.isEmpty()) {
            program_.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            program_ = std::make_unique<Program>(
                [this](FakeServices& services) { services.draws = {float(pick(1000)) / 1000}; });
            expectedWindow_ = "frmMain";
            log("start");
        }
        if (expectedWindow_ == "frmMain") {
            stepOnMain();
        } else if (expectedWindow_ == "frmZelvorin") {
            stepOnResult();
        } else {
            stepOnFarewell();
        }
        check();
        if (QTest::currentTestFailed()) {
            return;
        }
    }
    for (auto it = played_.begin(); it != played_.end(); ++it) {
        qInfo("%s: %d", qPrintable(it.key()), it.value());
    }
}

int main(int argc, char* argv[]) {
    gMountsPossible = enterOwnMountNamespace(); // before any thread starts
    QApplication app(argc, argv);
    RandomWalkTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "random_walk_test.moc"
