#include "logic/storage/settings_store.h"
#include "ui/services/qt_services.h"
#include "ui/style/program_icons.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSocketNotifier>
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
#include <unistd.h>

using namespace zelvorin;

// Run as "qt_services_test --copy [listen | hand PATH]": claims the running-copy lock like a
// starting program and says whether it may run. A copy that runs holds the lock until the test
// closes its input (or for a minute at most); with "listen" it takes readings handed over and
// says each one. A copy refused with "hand" hands PATH to the running copy and says whether
// that copy took it.
static int runAsCopy(const QStringList& arguments) {
    QtServices services;
    const bool runs = services.claimRunningCopy();
    std::fputs(runs ? "runs\n" : "refused\n", stdout);
    std::fflush(stdout);
    if (!runs) {
        if (arguments.value(0) == "hand") {
            const bool handed = services.handToRunningCopy(arguments.value(1));
            std::fputs(handed ? "handed\n" : "not handed\n", stdout);
        }
        return 0;
    }
    if (arguments.value(0) == "listen") {
        services.acceptHandOvers([](const QString& path) {
            std::fputs(qPrintable("opened: " + path + '\n'), stdout);
            std::fflush(stdout);
        });
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit(); // the test has closed its side
        }
    });
    QTimer::singleShot(60000, [] { QCoreApplication::quit(); });
    return QCoreApplication::exec();
}

class QtServicesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void oneCopyRunsAtATime();
    void copiesStartedTogetherLetExactlyOneRun();
    void readingIsHandedToTheRunningCopy_data();
    void readingIsHandedToTheRunningCopy();
    void urisOfHandedOverFiles_data();
    void urisOfHandedOverFiles();
    void settingsAreScrambledInTheProgramsOwnFile();
    void settingsThatCannotBeWrittenDoNotStopTheProgram();
    void unreadableSettingsReadAsEmpty();
    void fileFilters_data();
    void fileFilters();
    void messageBoxesOpenAboveTheirWindow();
    void iconsNeverComeFromTheIconTheme();
    void openDialogAddsTheDefaultExtension();
    void saveAsksOnceBeforeReplacing_data();
    void saveAsksOnceBeforeReplacing();
    void dialogKeepsItsStateInQtsOwnFile();
    void fileDialogIsBuiltWhenMade();
    void preparedDialogIsTheOneShown_data();
    void preparedDialogIsTheOneShown();
    void dialogNeverShownKeepsNoState();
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
    qunsetenv("DBUS_SESSION_BUS_ADDRESS"); // the copies get a bus of the test's own, or none
}

void QtServicesTest::init() {
    QFile::remove(runtime_.filePath("zelvorin.lock"));
}

void QtServicesTest::oneCopyRunsAtATime() {
    auto first = std::make_unique<QtServices>();
    QVERIFY(first->claimRunningCopy());
    QtServices second;
    QVERIFY(!second.claimRunningCopy());
    first.reset(); // the first copy ends
    QtServices third;
    QVERIFY(third.claimRunningCopy());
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
        QVERIFY(copy->waitForReadyRead(20000));
        answers << QString::fromLatin1(copy->readLine()).trimmed();
    }
    for (auto& copy : copies) {
        copy->closeWriteChannel(); // the one that runs ends
        QVERIFY(copy->waitForFinished(20000));
    }
    answers.sort();
    QCOMPARE(answers, (QStringList{"refused", "refused", "refused", "runs"}));
}

namespace {

// A session bus of the test's own: a dbus-daemon, ended with this object.
class PrivateBus {
public:
    PrivateBus() {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (daemon_.waitForStarted(10000) && daemon_.waitForReadyRead(10000)) {
            address_ = QString::fromLatin1(daemon_.readLine()).trimmed();
        }
    }
    ~PrivateBus() {
        daemon_.kill();
        daemon_.waitForFinished();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    QString address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

// A copy of the program, this test run as "--copy ARGUMENTS", with the bus at `bus` or none.
std::unique_ptr<QProcess> startCopy(const QStringList& arguments, const QString& bus,
                                    const QString& folder = QString()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!bus.isEmpty()) {
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus);
    }
    auto copy = std::make_unique<QProcess>();
    copy->setProcessEnvironment(environment);
    copy->setWorkingDirectory(folder);
    copy->start(QCoreApplication::applicationFilePath(), QStringList{"--copy"} + arguments);
    return copy;
}

// Everything `copy` says until it ends (or `ms` have passed).
QStringList linesOf(QProcess& copy, int ms) {
    copy.waitForFinished(ms);
    return QString::fromUtf8(copy.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

void QtServicesTest::readingIsHandedToTheRunningCopy_data() {
    QTest::addColumn<bool>("runningOnBus"); // the running copy has the session bus
    QTest::addColumn<bool>("startOnBus");   // and so has the start with the file
    QTest::addColumn<bool>("handed");
    QTest::newRow("both on the session bus: the running copy takes it") << true << true << true;
    QTest::newRow("no session bus: not handed over") << false << false << false;
    QTest::newRow("the running copy is not on the bus: not handed over, after the wait")
        << false << true << false;
}

void QtServicesTest::readingIsHandedToTheRunningCopy() {
    QFETCH(bool, runningOnBus);
    QFETCH(bool, startOnBus);
    QFETCH(bool, handed);
    PrivateBus bus;
    if (bus.address().isEmpty()) {
        QSKIP("dbus-daemon could not be started (package dbus-daemon).");
    }
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("Zoë"));
    const auto running = startCopy({"listen"}, runningOnBus ? bus.address() : QString());
    QVERIFY(running->waitForReadyRead(20000));
    QCOMPARE(running->readLine().trimmed(), QByteArray("runs"));

    // A name relative to the start's own folder, with blanks and characters a URI escapes.
    QElapsedTimer timer;
    timer.start();
    const auto start = startCopy({"hand", "Zoë/ann & bob #1 100%.zvn"},
                                 startOnBus ? bus.address() : QString(), folder.path());
    const QStringList said = linesOf(*start, 20000);
    const qint64 waited = timer.elapsed();
    QCOMPARE(said, (QStringList{"refused", handed ? "handed" : "not handed"}));
    if (handed) {
        QVERIFY(running->waitForReadyRead(10000));
        QCOMPARE(QString::fromUtf8(running->readLine()).trimmed(),
                 "opened: " + folder.path() + "/Zoë/ann & bob #1 100%.zvn");
    } else if (startOnBus) {
        // It waited for a copy that may still be taking its name, and no longer.
        QVERIFY2(waited >= kHandOverWaitMs && waited < kHandOverWaitMs + 3000,
                 qPrintable(QString::number(waited)));
    } else {
        QVERIFY2(waited < 3000, qPrintable(QString::number(waited))); // nothing to wait for
    }
    running->closeWriteChannel();
    QVERIFY(running->waitForFinished(20000));
    QCOMPARE(running->readAllStandardOutput(), QByteArray()); // nothing else came
}

void QtServicesTest::urisOfHandedOverFiles_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "file:///home/ann/ann.zvn"
                           << "/home/ann/ann.zvn";
    QTest::newRow("escaped blanks, accents and signs")
        << "file:///home/Zo%C3%AB/a%20%26%20b%20%231%20100%25.zvn"
        << "/home/Zoë/a & b #1 100%.zvn";
    QTest::newRow("a host that is this computer") << "file://localhost/tmp/ann.zvn"
                                                  << "/tmp/ann.zvn";
    QTest::newRow("not a local file: kept, so that no file opens") << "sftp://host/ann.zvn"
                                                                   << "sftp://host/ann.zvn";
}

void QtServicesTest::urisOfHandedOverFiles() {
    QFETCH(QString, uri);
    QFETCH(QString, path);
    QCOMPARE(pathFromUri(uri), path);
    if (uri.startsWith("file:///")) {
        QCOMPARE(pathFromUri(uriFromPath(path)), path);
    }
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

// The program's message boxes and file dialogs take no icon from the desktop's icon theme: a
// name the theme lacks is looked for in every folder it lists, under every icon folder (thousands
// of file look-ups for one icon where a per-user folder has no icon cache). The test gives Qt an
// icon theme of its own that has every icon they would ask for, in magenta; nothing shown may be
// magenta, and nothing may be empty.
void QtServicesTest::iconsNeverComeFromTheIconTheme() {
    QTemporaryDir themes;
    QVERIFY(themes.isValid());
    const QString folder = themes.filePath("probe/32x32/apps");
    QVERIFY(QDir().mkpath(folder));
    QFile indexFile(themes.filePath("probe/index.theme"));
    QVERIFY(indexFile.open(QIODevice::WriteOnly));
    indexFile.write("[Icon Theme]\nName=probe\nDirectories=32x32/apps\n\n"
                    "[32x32/apps]\nSize=32\nType=Fixed\n");
    indexFile.close();
    QImage magenta(32, 32, QImage::Format_ARGB32);
    magenta.fill(Qt::magenta);
    for (const char* name :
         {"dialog-information", "dialog-error", "dialog-warning", "dialog-question", "folder",
          "inode-directory", "text-plain", "text-x-generic", "application-octet-stream", "computer",
          "drive-harddisk", "user-home", "unknown", "dialog-ok", "dialog-cancel", "process-stop",
          "window-close"}) {
        QVERIFY(magenta.save(folder + '/' + name + ".png"));
    }
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName("probe");
    auto restore = qScopeGuard([&] {
        QIcon::setThemeName(themeName);
        QIcon::setThemeSearchPaths(searchPaths);
    });
    QVERIFY(QIcon::hasThemeIcon("dialog-information")); // the probe works
    useProgramIcons();                                  // as the shell does at start
    auto isThemes = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == QColor(Qt::magenta)) {
                    return true;
                }
            }
        }
        return false;
    };

    QtServices services;
    for (const MessageStyle style :
         {MessageStyle::Error, MessageStyle::Information, MessageStyle::YesNoQuestion}) {
        QImage shown;
        bool themedButton = false;
        testing::onNextModal([&](QWidget* modal) {
            auto* box = static_cast<QMessageBox*>(modal);
            shown = box->iconPixmap().toImage();
            for (QAbstractButton* button : box->buttons()) {
                themedButton = themedButton || isThemes(button->icon().pixmap(16).toImage());
            }
            box->buttons().constFirst()->click();
        });
        services.showMessage(nullptr, "Please Enter Your Name", style);
        QVERIFY2(!shown.isNull(), "a message box without an icon");
        QVERIFY2(!isThemes(shown), "a message box's icon came from the icon theme");
        QVERIFY2(!themedButton, "a message box's button took its icon from the icon theme");
    }

    // The file list's and side bar's icons, for a folder and a file.
    QTemporaryDir files;
    QVERIFY(files.isValid());
    QVERIFY(QDir(files.path()).mkdir("inner"));
    QFile note(files.filePath("note.txt"));
    QVERIFY(note.open(QIODevice::WriteOnly) && note.write("text") == 4);
    note.close();
    QStringList themed;
    int seen = 0;
    int buttons = 0;
    testing::onNextModal([&](QWidget* modal) {
        auto* dialog = static_cast<QFileDialog*>(modal);
        dialog->setDirectory(files.path());
        auto* model = dialog->findChild<QFileSystemModel*>();
        QVERIFY(model);
        for (const QString& name : {QString("inner"), QString("note.txt")}) {
            const QModelIndex index = model->index(files.filePath(name));
            const QImage icon = model->fileIcon(index).pixmap(32).toImage();
            ++seen;
            if (icon.isNull() || isThemes(icon)) {
                themed << name;
            }
        }
        if (auto* provider = model->iconProvider()) {
            for (const auto type :
                 {QAbstractFileIconProvider::Computer, QAbstractFileIconProvider::Drive,
                  QAbstractFileIconProvider::Folder}) {
                const QImage icon = provider->icon(type).pixmap(32).toImage();
                ++seen;
                if (icon.isNull() || isThemes(icon)) {
                    themed << QString::number(type);
                }
            }
        }
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (!button->icon().isNull()) {
                ++buttons;
                if (isThemes(button->icon().pixmap(16).toImage())) {
                    themed << button->objectName();
                }
            }
        }
        dialog->reject();
    });
    services.chooseFile(FileDialogKind::Open, "Open", "Saved readings (*.zvn)|*.zvn", "zvn");
    QCOMPARE(seen, 5);
    QVERIFY(buttons >= 4); // back, forward, up, new folder, the two views
    QVERIFY2(themed.isEmpty(),
             qPrintable("icons from the icon theme or none: " + themed.join(", ")));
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
    // Written as the closed dialog is destroyed, a moment after it was used.
    QTRY_COMPARE(QSettings(state, QSettings::IniFormat).value("FileDialog/lastVisited").toUrl(),
                 QUrl::fromLocalFile(folder.path()));
    QFile::remove(state);
}

// Making a file dialog ahead of time pays only because Qt builds its widgets, icons included,
// when the dialog is made rather than when it is shown; the services also take a dialog with no
// widgets for the desktop's own and then make none ahead.
void QtServicesTest::fileDialogIsBuiltWhenMade() {
    const QFileDialog dialog(nullptr, "Save");
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.findChild<QListView*>("listView"));
    QVERIFY(dialog.findChild<QLineEdit*>("fileNameEdit"));
    QVERIFY(!dialog.findChild<QAbstractButton*>("backButton")->icon().isNull());
}

// The hidden file dialog of the services, if there is one.
static QFileDialog* hiddenFileDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && !dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

void QtServicesTest::preparedDialogIsTheOneShown_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("nameFilter"); // as the dialog shows it
    QTest::addColumn<QString>("dialogSuffix");

    QTest::newRow("Open") << false << "Select the source file"
                          << "Sornavel (*.zvn)|*.zvn"
                          << "zvn"
                          << "Sornavel (*.zvn)"
                          << "zvn";
    QTest::newRow("Save") << true << "Save Your Zelvorin Result ...."
                          << "Rich Text Format | *.zvn"
                          << "zvn"
                          << "Rich Text Format (*.zvn)" << QString();
    QTest::newRow("PDF") << true << "Save the Report as PDF"
                         << "PDF Document|*.pdf"
                         << "pdf"
                         << "PDF Document (*.pdf)" << QString();
}

// A dialog made ahead of time, once its window has painted, is the one each call shows, with the
// call's title, filter and mode; it serves one call, and the next gets a fresh one.
void QtServicesTest::preparedDialogIsTheOneShown() {
    QFETCH(bool, save);
    const FileDialogKind kind = save ? FileDialogKind::Save : FileDialogKind::Open;
    QFETCH(QString, title);
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QFETCH(QString, nameFilter);
    QFETCH(QString, dialogSuffix);
    QtServices services;
    QWidget window;
    services.prepareFileDialog(&window, kind);
    QTest::qWait(400);
    QVERIFY(!hiddenFileDialog()); // nothing is made before the window has painted
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    for (int use = 0; use < 2; ++use) {
        QTRY_VERIFY(hiddenFileDialog());
        const QPointer<QFileDialog> prepared = hiddenFileDialog();
        const QFileDialog* const preparedAddress = prepared.data();
        const QFileDialog* shown = nullptr; // compared only: it is gone once used
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                shown = dialog;
                QCOMPARE(dialog->windowTitle(), title);
                QCOMPARE(dialog->nameFilters(), QStringList{nameFilter});
                QCOMPARE(dialog->acceptMode(), kind == FileDialogKind::Save
                                                   ? QFileDialog::AcceptSave
                                                   : QFileDialog::AcceptOpen);
                QCOMPARE(dialog->fileMode(), kind == FileDialogKind::Save
                                                 ? QFileDialog::AnyFile
                                                 : QFileDialog::ExistingFile);
                QCOMPARE(dialog->defaultSuffix(), dialogSuffix);
                dialog->reject();
            }
        });
        poll.start(10);
        QCOMPARE(services.chooseFile(kind, title, filter, suffix), QString());
        poll.stop();
        QVERIFY(shown);
        QCOMPARE(shown, preparedAddress);
        // Used once: closed on return, and gone a moment later; the next hidden one is fresh.
        QVERIFY(prepared.isNull() || !prepared->isVisible());
        QTRY_VERIFY(prepared.isNull());
    }
}

// A dialog made ahead of time and never shown leaves Qt's dialog state file as it was, though
// Qt writes a dialog's state whenever one is destroyed.
void QtServicesTest::dialogNeverShownKeepsNoState() {
    const QString state =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/QtProject.conf";
    QFile::remove(state);
    {
        QtServices services;
        QWidget window;
        services.prepareFileDialog(&window, FileDialogKind::Save);
        window.show();
        QTRY_VERIFY(hiddenFileDialog());
    }
    QVERIFY(!hiddenFileDialog());
    QVERIFY(!QFile::exists(state));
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
    QString whyNone;
    const bool hasPrinter = services.hasDefaultPrinter(&whyNone);
    const bool printed = services.printToDefaultPrinter(document);
    QFile::remove(path);
    if (madeFolder) {
        QDir().rmpath(folder); // and its empty parents
    }
    QVERIFY(!hasPrinter);
    QCOMPARE(whyNone, QString("print support could not be loaded"));
    QVERIFY(!printed);
}

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--copy") == 0) {
        QCoreApplication app(argc, argv);
        return runAsCopy(QCoreApplication::arguments().mid(2));
    }
    QApplication app(argc, argv);
    QtServicesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_services_test.moc"
