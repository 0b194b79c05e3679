#include "logic/storage/settings_store.h"
#include "ui/services/qt_services.h"
#include "window_test_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cstring>
#include <sys/stat.h>

using namespace zelvorin;

// Run as "qt_services_test --copy": claims the running-copy lock like a starting program, says
// whether it may run, and holds the claim for a moment.
static int runAsCopy() {
    QtServices services;
    const bool another = services.isAnotherCopyRunning();
    std::fputs(another ? "refused\n" : "runs\n", stdout);
    std::fflush(stdout);
    QThread::msleep(1500);
    return 0;
}

class QtServicesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void oneCopyRunsAtATime();
    void copiesStartedTogetherLetExactlyOneRun();
    void lockOfACrashedCopyIsTakenOver();
    void strayLockIsTakenAtOnceByExactlyOneCopy_data();
    void strayLockIsTakenAtOnceByExactlyOneCopy();
    void settingsAreScrambledInTheProgramsOwnFile();
    void settingsThatCannotBeWrittenDoNotStopTheProgram();
    void unreadableSettingsReadAsEmpty();
    void fileFilters_data();
    void fileFilters();
    void messageBoxesOpenAboveTheirWindow();
    void openDialogAddsTheDefaultExtension();
    void saveAsksOnceBeforeReplacing_data();
    void saveAsksOnceBeforeReplacing();
    void dialogKeepsItsStateInQtsOwnFile();
    void withoutPrintSupportThereIsNoPrinter_data();
    void withoutPrintSupportThereIsNoPrinter();

private:
    QTemporaryDir runtime_;
};

void QtServicesTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(runtime_.isValid());
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
}

void QtServicesTest::init() {
    // Whatever a row left where the lock goes.
    const QString lock = runtime_.filePath("zelvorin.lock");
    if (!QFile::remove(lock)) {
        QDir(lock).removeRecursively();
    }
}

void QtServicesTest::oneCopyRunsAtATime() {
    auto first = std::make_unique<QtServices>();
    QVERIFY(!first->isAnotherCopyRunning());
    QtServices second;
    QVERIFY(second.isAnotherCopyRunning());
    first.reset(); // the first copy ends
    QtServices third;
    QVERIFY(!third.isAnotherCopyRunning());
}

void QtServicesTest::copiesStartedTogetherLetExactlyOneRun() {
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int i = 0; i < 4; ++i) {
        auto copy = std::make_unique<QProcess>();
        copy->start(QCoreApplication::applicationFilePath(), {"--copy"});
        copies.push_back(std::move(copy));
    }
    QStringList answers;
    for (auto& copy : copies) {
        QVERIFY(copy->waitForFinished(20000));
        answers << QString::fromLatin1(copy->readAllStandardOutput()).trimmed();
    }
    answers.sort();
    QCOMPARE(answers, (QStringList{"refused", "refused", "refused", "runs"}));
}

void QtServicesTest::lockOfACrashedCopyIsTakenOver() {
    // A copy that was killed leaves its lock behind, naming a process that no longer exists.
    QProcess crashed;
    crashed.start(QCoreApplication::applicationFilePath(), {"--copy"});
    QVERIFY(crashed.waitForReadyRead(20000));
    QCOMPARE(QString::fromLatin1(crashed.readAllStandardOutput()).trimmed(), QString("runs"));
    crashed.kill();
    QVERIFY(crashed.waitForFinished(20000));
    QVERIFY(QFile::exists(runtime_.filePath("zelvorin.lock")));

    QtServices next;
    QVERIFY(!next.isAnotherCopyRunning());
}

void QtServicesTest::strayLockIsTakenAtOnceByExactlyOneCopy_data() {
    QTest::addColumn<QString>("stray"); // what stands where the lock file goes
    QTest::newRow("empty file, as a copy killed while making it leaves") << "empty";
    QTest::newRow("foreign text") << "foreign";
    QTest::newRow("an old lock naming a running process") << "live";
    QTest::newRow("folder") << "folder";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("link to nowhere") << "link";
}

void QtServicesTest::strayLockIsTakenAtOnceByExactlyOneCopy() {
    QFETCH(QString, stray);
    const QString lock = runtime_.filePath("zelvorin.lock");
    const QByteArray lockName = QFile::encodeName(lock);
    if (stray == "empty" || stray == "foreign" || stray == "live") {
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stray == "empty"     ? QByteArray()
                   : stray == "foreign" ? QByteArray("\x01\x02 not a lock\n")
                                        : QByteArray("1\nlocalhost\ninit\n"));
    } else if (stray == "folder") {
        QVERIFY(QDir(runtime_.path()).mkdir("zelvorin.lock"));
    } else if (stray == "pipe") {
        QCOMPARE(mkfifo(lockName.constData(), 0600), 0);
    } else {
        QVERIFY(QFile::link(runtime_.filePath("nowhere/at/all"), lock));
    }

    QElapsedTimer timer;
    timer.start();
    auto first = std::make_unique<QtServices>();
    QVERIFY(!first->isAnotherCopyRunning());
    QVERIFY2(timer.elapsed() < 100, qPrintable(QString::number(timer.elapsed()))); // no waiting
    QtServices second;
    QVERIFY(second.isAnotherCopyRunning()); // exactly one copy runs
    if (stray != "folder" && stray != "pipe" && stray != "link") {
        QFile file(lock); // repaired: it names the copy that holds it
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
    }
    first.reset();
    QtServices third;
    QVERIFY(!third.isAnotherCopyRunning());
}

void QtServicesTest::settingsThatCannotBeWrittenDoNotStopTheProgram() {
    // Where the program's settings folder should be stands a file.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           "/qt_services_test";
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    {
        QtServices services;
        writeSetting(services.settings(), "Duration", "2026-12-12");
    }
    QtServices again;
    QCOMPARE(QString::fromStdString(readSetting(again.settings(), "Duration")), QString());
    QVERIFY(QFile::remove(folder));
}

void QtServicesTest::settingsAreScrambledInTheProgramsOwnFile() {
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         "/qt_services_test/qt_services_test.ini";
    QFile::remove(file);
    {
        QtServices services;
        QCOMPARE(QString::fromStdString(readSetting(services.settings(), "Duration")), QString());
        writeSetting(services.settings(), "Duration", "2026-12-12");
    }
    QFile ini(file);
    QVERIFY2(ini.open(QIODevice::ReadOnly), qPrintable(file));
    const QByteArray stored = ini.readAll();
    QVERIFY(stored.contains("[Settings]"));
    QVERIFY(!stored.contains("Duration"));
    QVERIFY(!stored.contains("2026"));

    QtServices again;
    QCOMPARE(QString::fromStdString(readSetting(again.settings(), "Duration")),
             QString("2026-12-12"));
}

void QtServicesTest::unreadableSettingsReadAsEmpty() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           "/qt_services_test";
    QDir().mkpath(folder);
    QFile ini(folder + "/qt_services_test.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("\x00\xff[Settings\n=\x01garbage", 20);
    ini.close();
    QtServices services;
    QCOMPARE(QString::fromStdString(readSetting(services.settings(), "Duration")), QString());
}

void QtServicesTest::fileFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qtFilter");
    QTest::newRow("save dialog") << "Rich Text Format | *.zvn"
                                 << "Rich Text Format (*.zvn)";
    QTest::newRow("open dialog names its pattern") << "Sornavel (*.zvn)|*.zvn"
                                                   << "Sornavel (*.zvn)";
    QTest::newRow("no bar") << "All (*)"
                            << "All (*)";
}

void QtServicesTest::fileFilters() {
    QFETCH(QString, filter);
    QFETCH(QString, qtFilter);
    QCOMPARE(qtFileFilter(filter), qtFilter);
}

// A box raised by an always-on-top window belongs to it, so the window manager keeps the box
// above it; a box raised before any window belongs to none.
void QtServicesTest::messageBoxesOpenAboveTheirWindow() {
    QWidget window(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    auto* button = new QPushButton("Refer", &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QtServices services;
    for (QWidget* owner : {static_cast<QWidget*>(button), static_cast<QWidget*>(nullptr)}) {
        QWidget* parent = button; // anything but what is expected
        QWindow* transientParent = nullptr;
        testing::onNextModal([&](QWidget* box) {
            parent = box->parentWidget();
            transientParent = box->windowHandle()->transientParent();
            static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        services.showMessage(owner, "Please Enter Your Name", MessageStyle::Error);
        QCOMPARE(parent, owner ? &window : nullptr);
        if (owner) {
            QCOMPARE(transientParent, window.windowHandle());
        }
    }
}

// Answers the file dialogs and questions of one chooseFile call as a person would: the first
// dialog gets `typed` in `folder` and Return; each question (a message box) is counted and
// answered with `answer`; a dialog seen again after a question (Qt's own dialog stays open
// after No) is cancelled.
class DialogDriver {
public:
    DialogDriver(const QString& folder, const QString& typed, QMessageBox::StandardButton answer)
        : folder_(folder), typed_(typed), answer_(answer) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { act(); });
        poll_.start(10);
    }
    QStringList questions;

private:
    void act() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box != lastBox_) {
            lastBox_ = box;
            questions << box->text();
            box->button(answer_)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal);
                   dialog && dialog->isVisible()) {
            if (typedInto_ == dialog) {
                if (!questions.isEmpty()) {
                    dialog->reject();
                }
                return;
            }
            typedInto_ = dialog;
            dialog->setDirectory(folder_);
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name);
            name->setText(typed_);
            // Pressed from the event loop, not from this poll: a question the dialog opens
            // runs an event loop of its own, in which the poll must run again.
            QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
        }
    }

    QString folder_;
    QString typed_;
    QMessageBox::StandardButton answer_;
    QTimer poll_;
    QPointer<QWidget> typedInto_;
    QPointer<QMessageBox> lastBox_;
};

// "ann" typed in the Open dialog opens ann.zvn.
void QtServicesTest::openDialogAddsTheDefaultExtension() {
    QTemporaryDir folder;
    QFile saved(folder.filePath("ann.zvn"));
    QVERIFY(saved.open(QIODevice::WriteOnly));
    saved.close();
    DialogDriver driver(folder.path(), "ann", QMessageBox::No);
    QtServices services;
    const QString chosen = services.chooseFile(FileDialogKind::Open, "Select the source file",
                                               "Sornavel (*.zvn)|*.zvn", "zvn");
    QCOMPARE(QFileInfo(chosen).canonicalFilePath(), QFileInfo(saved).canonicalFilePath());
    QCOMPARE(driver.questions, QStringList());
}

void QtServicesTest::saveAsksOnceBeforeReplacing_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("existing"); // the file in the folder beforehand, if any
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("yes");       // the answer to the question
    QTest::addColumn<QString>("asked");  // the file the question names; empty: none is asked
    QTest::addColumn<QString>("chosen"); // empty: a cancel

    QTest::newRow("bare name over a reading, No") << "zvn"
                                                  << "keep.zvn"
                                                  << "keep" << false << "keep.zvn"
                                                  << "";
    QTest::newRow("bare name over a reading, Yes") << "zvn"
                                                   << "keep.zvn"
                                                   << "keep" << true << "keep.zvn"
                                                   << "keep.zvn";
    QTest::newRow("full name over a reading, No") << "zvn"
                                                  << "keep.zvn"
                                                  << "keep.zvn" << false << "keep.zvn"
                                                  << "";
    QTest::newRow("full name over a reading, Yes") << "zvn"
                                                   << "keep.zvn"
                                                   << "keep.zvn" << true << "keep.zvn"
                                                   << "keep.zvn";
    QTest::newRow("bare name over a PDF, No") << "pdf"
                                              << "report.pdf"
                                              << "report" << false << "report.pdf"
                                              << "";
    QTest::newRow("bare name over a PDF, Yes") << "pdf"
                                               << "report.pdf"
                                               << "report" << true << "report.pdf"
                                               << "report.pdf";
    // Every dialog asks about the name as it was typed; keep.zvn is new and asked about by none.
    QTest::newRow("bare name of a file without extension") << "zvn"
                                                           << "keep"
                                                           << "keep" << true << "keep"
                                                           << "keep.zvn";
    QTest::newRow("new name") << "zvn"
                              << ""
                              << "fresh" << false << ""
                              << "fresh.zvn";
    QTest::newRow("another extension stays") << "zvn"
                                             << "keep.zvn"
                                             << "keep.txt" << false << ""
                                             << "keep.txt";
}

// A Save that would replace a file asks first, once, in Qt's words; No is a cancel and Yes
// returns the name with its extension.
void QtServicesTest::saveAsksOnceBeforeReplacing() {
    QFETCH(QString, suffix);
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(bool, yes);
    QFETCH(QString, asked);
    QFETCH(QString, chosen);
    QTemporaryDir folder;
    const QByteArray old("an older file");
    if (!existing.isEmpty()) {
        QFile file(folder.filePath(existing));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    DialogDriver driver(folder.path(), typed, yes ? QMessageBox::Yes : QMessageBox::No);
    QtServices services;
    const QString result =
        services.chooseFile(FileDialogKind::Save, "Save", "Files|*." + suffix, suffix);
    QCOMPARE(driver.questions,
             asked.isEmpty() ? QStringList()
                             : QStringList{asked + " already exists.\nDo you want to replace it?"});
    QCOMPARE(result, chosen.isEmpty() ? QString() : folder.filePath(chosen));
    if (!existing.isEmpty()) {
        QFile file(folder.filePath(existing));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
    }
}

// Qt's file dialog keeps the folder it was last in, in QtProject.conf in the configuration
// folder, across runs; the program's guard around that file keeps it doing so.
void QtServicesTest::dialogKeepsItsStateInQtsOwnFile() {
    const QString state =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/QtProject.conf";
    QFile::remove(state);
    QTemporaryDir folder;
    DialogDriver driver(folder.path(), "kept", QMessageBox::No);
    QtServices services;
    QCOMPARE(services.chooseFile(FileDialogKind::Save, "Save", "Files|*.zvn", "zvn"),
             folder.filePath("kept.zvn"));
    const QSettings kept(state, QSettings::IniFormat);
    QCOMPARE(kept.value("FileDialog/lastVisited").toUrl(), QUrl::fromLocalFile(folder.path()));
    QFile::remove(state);
}

void QtServicesTest::withoutPrintSupportThereIsNoPrinter_data() {
    QTest::addColumn<QByteArray>("module"); // what lies where the module belongs, if anything
    QTest::newRow("no module") << QByteArray();
    QTest::newRow("not a library") << QByteArray("\x7f"
                                                 "ELF, or so it says");
}

// The tests do not lie beside the program, so their print module is missing or is what a row
// puts there: printing falls back to "no printer", which offers a PDF file instead.
void QtServicesTest::withoutPrintSupportThereIsNoPrinter() {
    QFETCH(QByteArray, module);
    const QString path = printModulePath();
    const QString folder = QFileInfo(path).path();
    QVERIFY2(!QFileInfo::exists(path), qPrintable(path + " is not the test's own"));
    const bool madeFolder = !QFileInfo::exists(folder);
    if (!module.isNull()) {
        QVERIFY(QDir().mkpath(folder));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(module);
    }
    QTextDocument document("Ann");
    QtServices services;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Printing is not available: "));
    const bool hasPrinter = services.hasDefaultPrinter();
    const bool printed = services.printToDefaultPrinter(document);
    QFile::remove(path);
    if (madeFolder) {
        QDir().rmpath(folder); // and its empty parents
    }
    QVERIFY(!hasPrinter);
    QVERIFY(!printed);
}

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--copy") == 0) {
        QCoreApplication app(argc, argv);
        return runAsCopy();
    }
    QApplication app(argc, argv);
    QtServicesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_services_test.moc"
