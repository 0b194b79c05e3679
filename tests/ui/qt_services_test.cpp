#include "logic/storage/settings_store.h"
#include "test_files.h"
#include "ui/services/owner_window.h"
#include "ui/services/qt_services.h"
#include "ui/session/qt_session.h"
#include "ui/style/program_icons.h"
#include "ui/style/window_style.h"
#include "ui/widgets/report_text_box.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#ifndef Q_OS_WIN
#include <QDBusConnection>
#include <QDBusMessage>
#endif
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace zelvorin;
using zelvorin::testing::writeFile;

// Run as "qt_services_test --copy [listen | hand PATH]": claims the running-copy lock like a
// starting program and says whether it may run. A copy that runs holds the lock until the test
// closes its input (or for a minute at most); with "listen" it takes what is handed over and
// says each hand-over ("opened: PATH", and " (refused)" when it named something that is
// refused), and says "activated" for each Activate. A copy refused with "hand" hands PATH to
// the running copy and says whether that copy took it.
static int runAsCopy(const QStringList& arguments) {
    QtSession session;
    const bool runs = session.claimRunningCopy();
    std::fputs(runs ? "runs\n" : "refused\n", stdout);
    std::fflush(stdout);
    if (!runs) {
        if (arguments.value(0) == "hand") {
            const bool handed = session.handToRunningCopy(arguments.value(1));
            std::fputs(handed ? "handed\n" : "not handed\n", stdout);
        }
        return 0;
    }
    if (arguments.value(0) == "listen") {
        session.acceptHandOvers(
            [](const HandOver& handOver) {
                std::fputs(qPrintable("opened: " + handOver.path +
                                      (handOver.refused ? " (refused)\n" : "\n")),
                           stdout);
                std::fflush(stdout);
            },
            [] {
                std::fputs("activated\n", stdout);
                std::fflush(stdout);
            });
    }
    // The test closes its side of the input to end the copy: a thread waits for that.
    std::thread([] {
        while (std::getchar() != EOF) {
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    }).detach();
    QTimer::singleShot(60000, [] { QCoreApplication::quit(); });
    return QCoreApplication::exec();
}

// Run as "qt_services_test --dialog": shows the services' Save dialog, says "shown" once it
// shows, and says what it returned, if it returns.
static int runDialog() {
    QtServices services;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            dialog && dialog->isVisible()) {
            poll.stop();
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
        }
    });
    poll.start(10);
    QTimer::singleShot(60000, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->close(); // the test has gone
        }
    });
    const QString chosen =
        services.fileDialogs.chooseFile(FileDialogKind::Save, "Save", "Files|*.zvn", "zvn");
    std::fputs(qPrintable("returned: " + chosen + '\n'), stdout);
    return 0;
}

class QtServicesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void oneCopyRunsAtATime();
    void oneCopyRunsWhateverTheRuntimeFolder_data();
    void oneCopyRunsWhateverTheRuntimeFolder();
    void copiesStartedTogetherLetExactlyOneRun();
    void readingIsHandedToTheRunningCopy_data();
    void readingIsHandedToTheRunningCopy();
    void onlyTheNamesOwnerAnswersOnTheBus();
    void urisOfHandedOverFiles_data();
    void urisOfHandedOverFiles();
    void settingsAreScrambledInTheProgramsOwnFile();
    void settingsThatCannotBeWrittenDoNotStopTheProgram();
    void unreadableSettingsReadAsEmpty();
    void oversizedSettingsAreSetAside();
    void fileFilters_data();
    void fileFilters();
    void messageBoxesOpenAboveTheirWindow();
    void messageBoxWaitsForItsWindowToBeActive_data();
    void messageBoxWaitsForItsWindowToBeActive();
    void iconsNeverComeFromTheIconTheme();
    void contextMenusAskNoIconTheme_data();
    void contextMenusAskNoIconTheme();
    void fileDialogNamesTypesWithoutTheMimeDatabase();
    void openDialogAddsTheDefaultExtension();
    void saveAsksOnceBeforeReplacing_data();
    void saveAsksOnceBeforeReplacing();
    void dialogKeepsItsStateInQtsOwnFile();
    void laterSettingsReadAndWrite();
    void fileDialogIsBuiltWhenMade();
    void eachCallShowsADialogOfItsKind_data();
    void eachCallShowsADialogOfItsKind();
    void dialogStateGoesWithEndingSignals_data();
    void dialogStateGoesWithEndingSignals();
    void staleDialogStateIsSwept();
    void boxesAndDialogsTakeTheDesktopsPalette();
    void onlyTheFileViewOnTheScreenFollowsTheSelection();
    void withoutPrintSupportThereIsNoPrinter_data();
    void withoutPrintSupportThereIsNoPrinter();

private:
    QTemporaryDir runtime_;
    QTemporaryDir home_;
};

void QtServicesTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(runtime_.isValid());
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    // The lock in the cache folder is the test's own too, whatever else runs for this user.
    QVERIFY(home_.isValid());
    qputenv("HOME", home_.path().toLocal8Bit());
    qunsetenv("XDG_CACHE_HOME");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS"); // the copies get a bus of the test's own, or none
}

void QtServicesTest::init() {
    QFile::remove(runtime_.filePath("zelvorin.lock"));
}

void QtServicesTest::oneCopyRunsAtATime() {
    auto first = std::make_unique<QtSession>();
    QVERIFY(first->claimRunningCopy());
    QtSession second;
    QVERIFY(!second.claimRunningCopy());
    first.reset(); // the first copy ends
    QtSession third;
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

// A copy of the program, this test run as "--copy ARGUMENTS", with the bus at `bus` or none, in
// `folder`, with the test's runtime folder or none (XDG_RUNTIME_DIR unset), and the test's home
// or `home`.
std::unique_ptr<QProcess> startCopy(const QStringList& arguments, const QString& bus,
                                    const QString& folder = QString(), bool runtimeFolder = true,
                                    const QString& home = QString()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!bus.isEmpty()) {
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus);
    }
    if (!runtimeFolder) {
        environment.remove("XDG_RUNTIME_DIR");
    }
    if (!home.isEmpty()) {
        environment.insert("HOME", home);
        environment.insert("XDG_RUNTIME_DIR", home);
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

// One copy runs for the user whether or not its start had a runtime folder: a terminal after
// `su -l`, or a launcher that drops XDG_RUNTIME_DIR, starts a copy without one.
void QtServicesTest::oneCopyRunsWhateverTheRuntimeFolder_data() {
    QTest::addColumn<bool>("firstHasIt");
    QTest::addColumn<bool>("secondHasIt");
    QTest::addColumn<bool>("oneFolder"); // the cache folder is the runtime folder
    QTest::newRow("both with a runtime folder") << true << true << false;
    QTest::newRow("both without") << false << false << false;
    QTest::newRow("the running copy with, the second start without") << true << false << false;
    QTest::newRow("the running copy without, the second start with") << false << true << false;
    // One folder for both locks is one lock, which a copy must not find held by itself.
    QTest::newRow("the cache folder is the runtime folder") << true << true << true;
}

void QtServicesTest::oneCopyRunsWhateverTheRuntimeFolder() {
#ifdef Q_OS_WIN
    QSKIP("Linux's runtime folder; Windows' lock is in windows_session_test");
#endif
    QFETCH(bool, firstHasIt);
    QFETCH(bool, secondHasIt);
    QFETCH(bool, oneFolder);
    if (oneFolder) {
        qputenv("XDG_CACHE_HOME", runtime_.path().toLocal8Bit());
    }
    const auto restore = qScopeGuard([] { qunsetenv("XDG_CACHE_HOME"); });
    const auto first = startCopy({}, QString(), QString(), firstHasIt);
    QVERIFY(first->waitForReadyRead(20000));
    QCOMPARE(first->readLine().trimmed(), QByteArray("runs"));
    const auto second = startCopy({}, QString(), QString(), secondHasIt);
    QCOMPARE(linesOf(*second, 20000), QStringList{"refused"});
    first->closeWriteChannel(); // the first copy ends, and with it its claim
    QVERIFY(first->waitForFinished(20000));
    const auto third = startCopy({}, QString(), QString(), secondHasIt);
    QVERIFY(third->waitForReadyRead(20000));
    QCOMPARE(third->readLine().trimmed(), QByteArray("runs"));
    third->closeWriteChannel();
    QVERIFY(third->waitForFinished(20000));
}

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
#ifdef Q_OS_WIN
    QSKIP("the session bus is Linux's; Windows' hand-over is in windows_session_test");
#endif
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

#ifdef Q_OS_WIN
void QtServicesTest::onlyTheNamesOwnerAnswersOnTheBus() {
    QSKIP("the session bus is Linux's; Windows' hand-over is in windows_session_test");
}
#else
namespace {

// A call on the bus at `bus`, answered within ten seconds.
QDBusMessage callOn(QDBusConnection& bus, const QString& service, const QString& path,
                    const QString& interface, const QString& method,
                    const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    call.setAutoStartService(false);
    return bus.call(call, QDBus::Block, 10000);
}

QDBusMessage askBus(QDBusConnection& bus, const QString& method, const QVariantList& arguments) {
    return callOn(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  method, arguments);
}

// The address on the bus of the process `pid`, or empty.
QString addressOf(QDBusConnection& bus, qint64 pid) {
    const QStringList names = askBus(bus, "ListNames", {}).arguments().value(0).toStringList();
    for (const QString& name : names) {
        if (name.startsWith(':') &&
            askBus(bus, "GetConnectionUnixProcessID", {name}).arguments().value(0).toLongLong() ==
                pid) {
            return name;
        }
    }
    return {};
}

} // namespace

// Another process owns the program's name on the bus (here a copy with locks of its own, from
// another home): the copy that holds the lock stops answering there, and a start with a file
// does not hand it to the owner, which is not the copy that holds the lock, but says that it
// could not. The owner's Open opens only the last local file of this computer that it names and
// says once that it refused the rest; its Activate only says so.
void QtServicesTest::onlyTheNamesOwnerAnswersOnTheBus() {
    PrivateBus bus;
    if (bus.address().isEmpty()) {
        QSKIP("dbus-daemon could not be started (package dbus-daemon).");
    }
    QDBusConnection test = QDBusConnection::connectToBus(bus.address(), "test");
    QVERIFY(test.isConnected());
    QTemporaryDir otherHome;
    const auto owner = startCopy({"listen"}, bus.address(), QString(), true, otherHome.path());
    QVERIFY(owner->waitForReadyRead(20000));
    QCOMPARE(owner->readLine().trimmed(), QByteArray("runs"));
    const auto owned = [&] {
        return askBus(test, "GetNameOwner", {kDesktopId}).type() == QDBusMessage::ReplyMessage;
    };
    QTRY_VERIFY_WITH_TIMEOUT(owned(), 10000);

    const auto running = startCopy({"listen"}, bus.address());
    QVERIFY(running->waitForReadyRead(20000));
    QCOMPARE(running->readLine().trimmed(), QByteArray("runs"));
    QString address;
    QTRY_VERIFY_WITH_TIMEOUT(!(address = addressOf(test, running->processId())).isEmpty(), 10000);
    // Once the bus has said that the name is another's, nothing answers at its address.
    const QVariantList open{QStringList{"file:///tmp/ann.zvn"}, QVariantMap()};
    QTRY_VERIFY_WITH_TIMEOUT(callOn(test, address, "/example/zelvorin/zelvorin",
                                    "org.freedesktop.Application", "Open", open)
                                     .type() == QDBusMessage::ErrorMessage,
                             10000);

    QElapsedTimer timer;
    timer.start();
    const auto start = startCopy({"hand", "/tmp/ann.zvn"}, bus.address());
    QCOMPARE(linesOf(*start, 20000), (QStringList{"refused", "not handed"}));
    QVERIFY2(timer.elapsed() < kHandOverWaitMs + 3000,
             qPrintable(QString::number(timer.elapsed())));

    // The owner, asked as a file manager would.
    const QStringList uris{"file:///d/secret%00.zvn",  "ann.zvn",      "file://otherhost/tmp/x.zvn",
                           "file:///tmp/a.zvn",        "file:ann.zvn", "file:///tmp/b.zvn",
                           "https://example.org/c.zvn"};
    QCOMPARE(callOn(test, kDesktopId, "/example/zelvorin/zelvorin", "org.freedesktop.Application",
                    "Open", {uris, QVariantMap()})
                 .type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(callOn(test, kDesktopId, "/example/zelvorin/zelvorin", "org.freedesktop.Application",
                    "Activate", {QVariantMap()})
                 .type(),
             QDBusMessage::ReplyMessage);
    owner->closeWriteChannel();
    running->closeWriteChannel();
    QCOMPARE(linesOf(*owner, 20000),
             (QStringList{"opened: /tmp/b.zvn (refused)", "activated"})); // nothing else came
    QCOMPARE(linesOf(*running, 20000).join(" | "), QString());            // shown whole if not
}

#endif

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
    QTest::newRow("this computer by name")
        << "file://" + QSysInfo::machineHostName() + "/tmp/ann.zvn"
        << "/tmp/ann.zvn";
    // What is refused is empty: no file opens.
    QTest::newRow("not a local file") << "sftp://host/ann.zvn"
                                      << "";
    QTest::newRow("another computer") << "file://otherhost/tmp/ann.zvn"
                                      << "";
    QTest::newRow("a NUL in the name") << "file:///d/secret%00.zvn"
                                       << "";
    QTest::newRow("a bare name") << "ann.zvn"
                                 << "";
    QTest::newRow("a relative path") << "file:ann.zvn"
                                     << "";
    QTest::newRow("no path") << "file://"
                             << "";
}

void QtServicesTest::urisOfHandedOverFiles() {
#ifdef Q_OS_WIN
    QSKIP("Windows' hand-over names paths, not URIs: windows_session_test");
#endif
    QFETCH(QString, uri);
    QFETCH(QString, path);
    QCOMPARE(pathFromUri(uri), path);
    if (!path.isEmpty()) {
        QCOMPARE(pathFromUri(uriFromPath(path)), path);
    }
}

void QtServicesTest::settingsThatCannotBeWrittenDoNotStopTheProgram() {
#ifdef Q_OS_WIN
    QSKIP("Windows keeps the settings in the registry: windows_session_test");
#endif
    // Where the program's settings folder should be stands a file.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           "/qt_services_test";
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    {
        QtSession session;
        writeSetting(session.settings(), "Duration", "2026-12-12");
    }
    QtSession again;
    QCOMPARE(QString::fromStdString(readSetting(again.settings(), "Duration")), QString());
    QVERIFY(QFile::remove(folder));
}

void QtServicesTest::settingsAreScrambledInTheProgramsOwnFile() {
#ifdef Q_OS_WIN
    QSKIP("Windows keeps the settings in the registry: windows_session_test");
#endif
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         "/qt_services_test/qt_services_test.ini";
    QFile::remove(file);
    {
        QtSession session;
        QCOMPARE(QString::fromStdString(readSetting(session.settings(), "Duration")), QString());
        writeSetting(session.settings(), "Duration", "2026-12-12");
    }
    QFile ini(file);
    QVERIFY2(ini.open(QIODevice::ReadOnly), qPrintable(file));
    const QByteArray stored = ini.readAll();
    QVERIFY(stored.contains("[Settings]"));
    QVERIFY(!stored.contains("Duration"));
    QVERIFY(!stored.contains("2026"));

    QtSession again;
    QCOMPARE(QString::fromStdString(readSetting(again.settings(), "Duration")),
             QString("2026-12-12"));
}

void QtServicesTest::unreadableSettingsReadAsEmpty() {
#ifdef Q_OS_WIN
    QSKIP("Windows keeps the settings in the registry: windows_session_test");
#endif
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           "/qt_services_test";
    QDir().mkpath(folder);
    QFile ini(folder + "/qt_services_test.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("\x00\xff[Settings\n=\x01garbage", 20);
    ini.close();
    QtSession session;
    QCOMPARE(QString::fromStdString(readSetting(session.settings(), "Duration")), QString());
}

// A settings file too large to read (no settings file the program writes is) is renamed beside
// it, to a free name, and the settings start afresh: the stamp of the update reminder is kept
// from then on.
void QtServicesTest::oversizedSettingsAreSetAside() {
#ifdef Q_OS_WIN
    QSKIP("Windows keeps the settings in the registry: windows_session_test");
#endif
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           "/qt_services_test";
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/qt_services_test.ini";
    const QByteArray large = "[Settings]\n" + QByteArray(1024 * 1024, ';') + '\n';
    for (const QString& setAside : {file + ".set-aside", file + ".set-aside-2"}) {
        writeFile(file, large);
        {
            QtSession session;
            QCOMPARE(QString::fromStdString(readSetting(session.settings(), "Duration")),
                     QString());
            writeSetting(session.settings(), "Duration", "2026-12-12");
        }
        QtSession again;
        QCOMPARE(QString::fromStdString(readSetting(again.settings(), "Duration")),
                 QString("2026-12-12"));
        QCOMPARE(testing::readFile(setAside), large); // the first free name, the bytes kept
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             (QStringList{"qt_services_test.ini", "qt_services_test.ini.set-aside",
                          "qt_services_test.ini.set-aside-2"}));
    QDir(folder).removeRecursively();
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
        services.messages.show(owner, "Please Enter Your Name", MessageStyle::Error);
        QCOMPARE(parent, owner ? &window : nullptr);
        if (owner) {
            QCOMPARE(transientParent, window.windowHandle());
        }
    }
}

// An icon theme of the test's own, made Qt's theme while it lives, that has every icon the
// program's boxes, dialogs and context menus could ask it for, each in magenta.
class ProbeIconTheme {
public:
    ProbeIconTheme()
        : searchPaths_(QIcon::themeSearchPaths()), fallbackPaths_(QIcon::fallbackSearchPaths()),
          themeName_(QIcon::themeName()) {
        const QString folder = themes_.filePath("probe/32x32/apps");
        QDir().mkpath(folder);
        QFile indexFile(themes_.filePath("probe/index.theme"));
        if (indexFile.open(QIODevice::WriteOnly)) {
            indexFile.write("[Icon Theme]\nName=probe\nDirectories=32x32/apps\n\n"
                            "[32x32/apps]\nSize=32\nType=Fixed\n");
        }
        indexFile.close();
        QImage magenta(32, 32, QImage::Format_ARGB32);
        magenta.fill(Qt::magenta);
        for (const char* name : {"dialog-information",
                                 "dialog-error",
                                 "dialog-warning",
                                 "dialog-question",
                                 "folder",
                                 "inode-directory",
                                 "text-plain",
                                 "text-x-generic",
                                 "application-octet-stream",
                                 "computer",
                                 "drive-harddisk",
                                 "user-home",
                                 "unknown",
                                 "dialog-ok",
                                 "dialog-cancel",
                                 "process-stop",
                                 "window-close",
                                 "edit-undo",
                                 "edit-redo",
                                 "edit-cut",
                                 "edit-copy",
                                 "edit-paste",
                                 "edit-delete",
                                 "edit-select-all"}) {
            magenta.save(folder + '/' + name + ".png");
        }
    }
    ~ProbeIconTheme() {
        QIcon::setThemeName(themeName_);
        QIcon::setThemeSearchPaths(searchPaths_);
        QIcon::setFallbackSearchPaths(fallbackPaths_);
    }
    // Makes the probe Qt's icon theme, and says whether Qt finds its icons.
    bool use() const {
        QIcon::setThemeSearchPaths({themes_.path()});
        QIcon::setThemeName("probe");
        return QIcon::hasThemeIcon("dialog-information") && QIcon::hasThemeIcon("edit-copy");
    }

private:
    QTemporaryDir themes_;
    QStringList searchPaths_;
    QStringList fallbackPaths_;
    QString themeName_;
};

// The program's message boxes and file dialogs take no icon from the desktop's icon theme: a
// name the theme lacks is looked for in every folder it lists, under every icon folder (thousands
// of file look-ups for one icon where a per-user folder has no icon cache). The style and the
// file icons must do without it even where the theme is there to ask (the probe is made Qt's
// theme after the program set its icons up): nothing shown may be magenta, and nothing may be
// empty.
void QtServicesTest::iconsNeverComeFromTheIconTheme() {
    ProbeIconTheme probe;
    useProgramIcons(); // as the shell does at start
    QVERIFY(probe.use());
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
        services.messages.show(nullptr, "Please Enter Your Name", style);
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
    services.fileDialogs.chooseFile(FileDialogKind::Open, "Open", "Saved readings (*.zvn)|*.zvn",
                                    "zvn");
    QCOMPARE(seen, 5);
    QVERIFY(buttons >= 4); // back, forward, up, new folder, the two views
    QVERIFY2(themed.isEmpty(),
             qPrintable("icons from the icon theme or none: " + themed.join(", ")));
}

// Qt's text boxes ask the icon theme by name for their context menus' icons, past the style
// (edit-undo, edit-copy ...): with a per-user icon folder that has no icon cache, one menu made
// some 39,000 file look-ups. Once the program has set its icons up, the menu of each kind of
// box it shows takes none from the theme, even from one that has them all.
void QtServicesTest::contextMenusAskNoIconTheme_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("name box, and a file dialog's") << "line edit";
    QTest::newRow("trait box, read-only") << "plain text edit";
    QTest::newRow("report box") << "report text box";
}

void QtServicesTest::contextMenusAskNoIconTheme() {
    QFETCH(QString, box);
    ProbeIconTheme probe;
    QVERIFY(probe.use());
    useProgramIcons(); // as the shell does at start, in the desktop's theme
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<QMenu> menu;
    if (box == "line edit") {
        auto* edit = new QLineEdit("Ann");
        widget.reset(edit);
        edit->selectAll();
        menu.reset(edit->createStandardContextMenu());
    } else if (box == "plain text edit") {
        auto* edit = new QPlainTextEdit("Bold and brave");
        widget.reset(edit);
        edit->setReadOnly(true);
        edit->selectAll();
        menu.reset(edit->createStandardContextMenu());
    } else {
        auto* edit = new ReportTextBox;
        widget.reset(edit);
        edit->setPlainText("Aries");
        edit->selectAll();
        menu.reset(edit->createStandardContextMenu());
    }
    QVERIFY(menu);
    int withText = 0;
    for (QAction* action : menu->actions()) {
        withText += action->text().isEmpty() ? 0 : 1;
        QVERIFY2(action->icon().isNull(),
                 qPrintable(action->text() + " took an icon from the icon theme"));
    }
    QVERIFY(withText >= 2); // Copy and Select All at least
}

// A file dialog's list names each file's type from its extension, as the program's file icons
// do, not from the MIME database. This holds while Qt's file-system model takes each file's icon
// and type from the icon provider the dialog is given (QFileDialog::setIconProvider hands it to
// the model, whose file-information thread calls the provider's icon() and type() for every
// file); Qt's own provider reads each file's type from the MIME database and its icon from the
// icon theme. Should Qt ask the database or the theme itself, "note.txt" would read "plain text
// document" here.
void QtServicesTest::fileDialogNamesTypesWithoutTheMimeDatabase() {
    QTemporaryDir files;
    QVERIFY(files.isValid());
    for (const QString& name : {QString("note.txt"), QString("README")}) {
        QFile file(files.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("text") == 4);
    }
    QVERIFY(QDir(files.path()).mkdir("inner"));
    QtServices services;
    QMap<QString, QString> types;
    testing::onNextModal([&](QWidget* modal) {
        auto* dialog = static_cast<QFileDialog*>(modal);
        dialog->setDirectory(files.path());
        auto* model = dialog->findChild<QFileSystemModel*>();
        QVERIFY(model);
        // The model fills in each file's type on its own thread; 5 s is QTRY's bound.
        for (const QString& name : {QString("note.txt"), QString("README"), QString("inner")}) {
            const QModelIndex index = model->index(files.filePath(name));
            QTRY_VERIFY(!model->type(index).isEmpty());
            types.insert(name, model->type(index));
        }
        dialog->reject();
    });
    services.fileDialogs.chooseFile(FileDialogKind::Open, "Open", "All files (*)|*", "zvn");
    QCOMPARE(types.value("note.txt"), QString("txt File"));
    QCOMPARE(types.value("README"), QString("File"));
    QCOMPARE(types.value("inner"), QString("Folder"));
}

void QtServicesTest::messageBoxWaitsForItsWindowToBeActive_data() {
    QTest::addColumn<int>("activeAfterMs"); // when the window is active again; -1: never
    QTest::addColumn<bool>("completing");   // the dialog's name box had its completer's list open
    QTest::newRow("active again 150 ms after the dialog closed") << 150 << false;
    QTest::newRow("never active again: the box opens at the limit") << -1 << false;
    QTest::newRow("the name box's completions left open") << 150 << true;
}

// A box raised as a file dialog closes opens once its window is active again, as a window manager
// makes it when the dialog has left the screen, with no list of completions of the dialog's name
// box left open; a window that never is active again waits no longer than the limit.
void QtServicesTest::messageBoxWaitsForItsWindowToBeActive() {
    QFETCH(int, activeAfterMs);
    QFETCH(bool, completing);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget dialog; // stands for the file dialog
    auto* name = new QLineEdit(&dialog);
    QCompleter completer(QStringList{"ann.zvn", "anna.zvn"});
    name->setCompleter(&completer);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    if (completing) {
        name->setFocus();
        QTest::keyClicks(name, "an");
        QTRY_VERIFY(completer.popup()->isVisible());
    }
    dialog.hide(); // offscreen, nothing hands the focus back to the window
    QVERIFY(!window.isActiveWindow());
    QCOMPARE(completer.popup()->isVisible(), completing); // left open, as Qt 6.4 leaves it

    QElapsedTimer clock;
    clock.start();
    qint64 activeAt = -1;
    if (activeAfterMs >= 0) {
        QTimer::singleShot(activeAfterMs, &window, [&] {
            window.activateWindow();
            activeAt = clock.elapsed();
        });
    }
    qint64 shownAt = -1;
    QWidget* parent = nullptr;
    bool popupOpen = true;
    testing::onNextModal([&](QWidget* box) {
        shownAt = clock.elapsed();
        parent = box->parentWidget();
        popupOpen = QApplication::activePopupWidget() != nullptr;
        static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    QtServices services;
    services.messages.show(&window, "Please Check The File.", MessageStyle::Error);
    QCOMPARE(parent, &window);
    QVERIFY(!popupOpen); // Qt makes no window active while it counts a popup as open
    QVERIFY(!completer.popup()->isVisible());
    if (activeAfterMs >= 0) {
        QVERIFY2(activeAt >= 0 && shownAt >= activeAt,
                 qPrintable(QString("active at %1 ms, box at %2 ms").arg(activeAt).arg(shownAt)));
    } else {
        QVERIFY2(shownAt >= kMessageOwnerWaitMs && shownAt < kMessageOwnerWaitMs + 1000,
                 qPrintable(QString("box at %1 ms").arg(shownAt)));
    }
}

// Whether `view` follows its selection model (each change of the current item reaches it); asked
// by taking the connection away and putting it back.
bool follows(QAbstractItemView* view) {
    QItemSelectionModel* selection = view->selectionModel();
    const bool connected =
        QObject::disconnect(selection, SIGNAL(currentChanged(QModelIndex, QModelIndex)), view,
                            SLOT(currentChanged(QModelIndex, QModelIndex)));
    if (connected) {
        QObject::connect(selection, SIGNAL(currentChanged(QModelIndex, QModelIndex)), view,
                         SLOT(currentChanged(QModelIndex, QModelIndex)));
    }
    return connected;
}

// Qt's own dialog shows its files in a list or a detail view over one selection: only the view on
// the screen follows it (and tells a screen reader of it), in either mode, so that a reader hears
// of one file list only.
void QtServicesTest::onlyTheFileViewOnTheScreenFollowsTheSelection() {
    QTemporaryDir folder;
    for (const char* name : {"ann.zvn", "bob.zvn"}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList seen; // per view mode: which views follow
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        poll.stop();
        dialog->setDirectory(folder.path());
        auto* list = dialog->findChild<QAbstractItemView*>("listView");
        auto* tree = dialog->findChild<QAbstractItemView*>("treeView");
        for (const QFileDialog::ViewMode mode : {QFileDialog::Detail, QFileDialog::List}) {
            dialog->setViewMode(mode);
            QStringList following;
            for (QAbstractItemView* view : {list, tree}) {
                if (follows(view)) {
                    following << view->objectName() + (view->isVisible() ? " shown" : " hidden");
                }
            }
            seen << following.join(", ");
        }
        dialog->reject();
    });
    poll.start(10);
    QtServices services;
    services.fileDialogs.chooseFile(FileDialogKind::Open, "Select the source file",
                                    "Sornavel (*.zvn)|*.zvn", "zvn");
    QCOMPARE(seen, (QStringList{"treeView shown", "listView shown"}));
}

// Answers the file dialogs and questions of one chooseFile call as a person would: the dialog
// gets the first of `typed` in `folder` and Return; each question (a message box) is counted and
// answered with `answer`. A dialog seen again after a question has what its name box holds
// noted, and gets the next name typed, or is cancelled when none is left.
class DialogDriver {
public:
    DialogDriver(const QString& folder, const QStringList& typed,
                 QMessageBox::StandardButton answer)
        : folder_(folder), typed_(typed), answer_(answer) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { act(); });
        poll_.start(10);
    }
    QStringList questions;
    QStringList shownAgainWith;                 // the name box of each dialog seen again
    std::function<void(QWidget*)> beforeActing; // given each box and dialog before it is acted on

private:
    void act() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box != lastBox_) {
            if (beforeActing) {
                beforeActing(box);
            }
            lastBox_ = box;
            questions << box->text();
            answered_ = true;
            box->button(answer_)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal);
                   dialog && dialog->isVisible() && (typedInto_ != dialog || answered_)) {
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name);
            if (beforeActing) {
                beforeActing(dialog);
            }
            if (typedInto_) {
                shownAgainWith << name->text();
            } else {
                dialog->setDirectory(folder_);
            }
            typedInto_ = dialog;
            answered_ = false;
            if (next_ >= typed_.size()) {
                dialog->reject();
                return;
            }
            // Typed where a person types, so that the dialog takes the name over any file it
            // had selected.
            QApplication::setActiveWindow(dialog);
            name->setFocus();
            QVERIFY(name->hasFocus());
            name->setText(typed_[next_++]);
            // Pressed from the event loop, not from this poll: a question the dialog opens
            // runs an event loop of its own, in which the poll must run again.
            QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
        }
    }

    QString folder_;
    QStringList typed_;
    qsizetype next_ = 0;
    QMessageBox::StandardButton answer_;
    QTimer poll_;
    QPointer<QWidget> typedInto_;
    QPointer<QMessageBox> lastBox_;
    bool answered_ = false;
};

// "ann" typed in the Open dialog opens ann.zvn.
void QtServicesTest::openDialogAddsTheDefaultExtension() {
    QTemporaryDir folder;
    QFile saved(folder.filePath("ann.zvn"));
    QVERIFY(saved.open(QIODevice::WriteOnly));
    saved.close();
    DialogDriver driver(folder.path(), {"ann"}, QMessageBox::No);
    QtServices services;
    const QString chosen = services.fileDialogs.chooseFile(
        FileDialogKind::Open, "Select the source file", "Sornavel (*.zvn)|*.zvn", "zvn");
    QCOMPARE(QFileInfo(chosen).canonicalFilePath(), QFileInfo(saved).canonicalFilePath());
    QCOMPARE(driver.questions, QStringList());
}

void QtServicesTest::saveAsksOnceBeforeReplacing_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("existing");  // the file in the folder beforehand, if any
    QTest::addColumn<QStringList>("typed"); // the first name, then each after a question
    QTest::addColumn<bool>("yes");          // the answer to each question
    QTest::addColumn<QString>("asked");     // the file each question names; empty: none asked
    QTest::addColumn<QStringList>("again"); // the name box each time the dialog came back
    QTest::addColumn<QString>("chosen");    // empty: a cancel

    QTest::newRow("bare name over a reading, No, then another name")
        << "zvn"
        << "keep.zvn" << QStringList{"keep", "other"} << false << "keep.zvn" << QStringList{"keep"}
        << "other.zvn";
    QTest::newRow("bare name over a reading, No, then Cancel")
        << "zvn"
        << "keep.zvn" << QStringList{"keep"} << false << "keep.zvn" << QStringList{"keep"} << "";
    QTest::newRow("bare name over a reading, Yes")
        << "zvn"
        << "keep.zvn" << QStringList{"keep"} << true << "keep.zvn" << QStringList() << "keep.zvn";
    QTest::newRow("full name over a reading, No, then another name")
        << "zvn"
        << "keep.zvn" << QStringList{"keep.zvn", "other"} << false << "keep.zvn"
        << QStringList{"keep.zvn"} << "other.zvn";
    QTest::newRow("full name over a reading, Yes") << "zvn"
                                                   << "keep.zvn" << QStringList{"keep.zvn"} << true
                                                   << "keep.zvn" << QStringList() << "keep.zvn";
    QTest::newRow("bare name over a PDF, No, then another name")
        << "pdf"
        << "report.pdf" << QStringList{"report", "other"} << false << "report.pdf"
        << QStringList{"report"} << "other.pdf";
    QTest::newRow("bare name over a PDF, Yes") << "pdf"
                                               << "report.pdf" << QStringList{"report"} << true
                                               << "report.pdf" << QStringList() << "report.pdf";
    // "keep" stays as it is: keep.zvn is what is written, and it is new.
    QTest::newRow("bare name of a file without extension")
        << "zvn"
        << "keep" << QStringList{"keep"} << true << "" << QStringList() << "keep.zvn";
    QTest::newRow("new name") << "zvn"
                              << "" << QStringList{"fresh"} << false << "" << QStringList()
                              << "fresh.zvn";
    QTest::newRow("another extension stays")
        << "zvn"
        << "keep.zvn" << QStringList{"keep.txt"} << false << "" << QStringList() << "keep.txt";
}

// A Save that would replace a file asks first, once, in Qt's words; Yes returns the name with
// its extension, and No returns to the dialog with the name as typed, where another can be
// given.
void QtServicesTest::saveAsksOnceBeforeReplacing() {
    QFETCH(QString, suffix);
    QFETCH(QString, existing);
    QFETCH(QStringList, typed);
    QFETCH(bool, yes);
    QFETCH(QString, asked);
    QFETCH(QStringList, again);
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
        services.fileDialogs.chooseFile(FileDialogKind::Save, "Save", "Files|*." + suffix, suffix);
    QCOMPARE(driver.questions,
             asked.isEmpty() ? QStringList()
                             : QStringList{asked + " already exists.\nDo you want to replace it?"});
    QCOMPARE(driver.shownAgainWith, again);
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
#ifdef Q_OS_WIN
    QSKIP("Qt keeps its dialog's state in the registry on Windows, where no file of it can block");
#endif
    const QString state =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/QtProject.conf";
    QFile::remove(state);
    QTemporaryDir folder;
    DialogDriver driver(folder.path(), {"kept"}, QMessageBox::No);
    QtServices services;
    QCOMPARE(services.fileDialogs.chooseFile(FileDialogKind::Save, "Save", "Files|*.zvn", "zvn"),
             folder.filePath("kept.zvn"));
    QCOMPARE(QSettings(state, QSettings::IniFormat).value("FileDialog/lastVisited").toUrl(),
             QUrl::fromLocalFile(folder.path()));
    QFile::remove(state);
}

// Qt's dialog state is moved only while a dialog is in use: QSettings' user settings are where
// they were before, in the configuration folder, and read and write there.
void QtServicesTest::laterSettingsReadAndWrite() {
#ifdef Q_OS_WIN
    QSKIP("Qt keeps its dialog's state in the registry on Windows, where no file of it can block");
#endif
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDir(config + "/QtServicesTest").removeRecursively();
    QTemporaryDir folder;
    DialogDriver driver(folder.path(), {}, QMessageBox::No); // cancels the dialog
    QtServices services;
    QCOMPARE(services.fileDialogs.chooseFile(FileDialogKind::Open, "Open", "Files|*.zvn", "zvn"),
             QString());
    {
        QSettings later(QSettings::UserScope, "QtServicesTest", "later");
        later.setValue("kept", 42);
        later.sync();
        QCOMPARE(later.status(), QSettings::NoError);
        QCOMPARE(later.fileName(), config + "/QtServicesTest/later.conf");
    }
    QVERIFY(QFile::exists(config + "/QtServicesTest/later.conf"));
    QCOMPARE(QSettings(QSettings::UserScope, "QtServicesTest", "later").value("kept").toInt(), 42);
    QDir(config + "/QtServicesTest").removeRecursively();
}

// The services tell Qt's own dialog from a desktop's by the widgets that Qt builds when the
// dialog is made, which a desktop's dialog has none of.
void QtServicesTest::fileDialogIsBuiltWhenMade() {
    const QFileDialog dialog(nullptr, "Save");
    QVERIFY(dialog.findChild<QListView*>("listView"));
    QVERIFY(dialog.findChild<QLineEdit*>("fileNameEdit"));
    QVERIFY(!dialog.findChild<QAbstractButton*>("backButton")->icon().isNull());
}

// The folders of Qt's dialog state in `folder`.
static QStringList dialogFolders(const QString& folder) {
    return QDir(folder).entryList({"zelvorin-dialog-*"}, QDir::AllEntries | QDir::System |
                                                             QDir::Hidden | QDir::NoDotAndDotDot);
}

void QtServicesTest::eachCallShowsADialogOfItsKind_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("nameFilter"); // as the dialog shows it

    QTest::newRow("Open") << false << "Select the source file"
                          << "Sornavel (*.zvn)|*.zvn"
                          << "zvn"
                          << "Sornavel (*.zvn)";
    QTest::newRow("Save") << true << "Save Your Zelvorin Result ...."
                          << "Rich Text Format | *.zvn"
                          << "zvn"
                          << "Rich Text Format (*.zvn)";
    QTest::newRow("PDF") << true << "Save the Report as PDF"
                         << "PDF Document|*.pdf"
                         << "pdf"
                         << "PDF Document (*.pdf)";
}

// Each call makes a dialog with its title, filter, mode and extension, and nothing of it stays
// once the call returns: not the dialog, not the folder its state was kept in meanwhile.
void QtServicesTest::eachCallShowsADialogOfItsKind() {
    QFETCH(bool, save);
    const FileDialogKind kind = save ? FileDialogKind::Save : FileDialogKind::Open;
    QFETCH(QString, title);
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QFETCH(QString, nameFilter);
    QtServices services;
    for (int use = 0; use < 2; ++use) {
        QVERIFY(dialogFolders(runtime_.path()).isEmpty());
        QFileDialog* shown = nullptr; // compared only: it is gone on return
        QString shownTitle;
        QStringList shownFilters, folders;
        std::pair<int, int> shownModes; // accept mode, file mode
        QString shownSuffix;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                shown = dialog;
                folders = dialogFolders(runtime_.path());
                shownTitle = dialog->windowTitle();
                shownFilters = dialog->nameFilters();
                shownModes = {dialog->acceptMode(), dialog->fileMode()};
                shownSuffix = dialog->defaultSuffix();
                dialog->reject();
            }
        });
        poll.start(10);
        QCOMPARE(services.fileDialogs.chooseFile(kind, title, filter, suffix), QString());
        poll.stop();
        QVERIFY(shown);
        QCOMPARE(shownTitle, title);
        QCOMPARE(shownFilters, QStringList{nameFilter});
        QVERIFY(shownModes ==
                (save ? std::pair<int, int>{QFileDialog::AcceptSave, QFileDialog::AnyFile}
                      : std::pair<int, int>{QFileDialog::AcceptOpen, QFileDialog::ExistingFile}));
        QCOMPARE(shownSuffix, suffix);
#ifndef Q_OS_WIN // where Qt keeps the dialog's state in the registry, no folder holds it
        QCOMPARE(folders.size(), 1); // the dialog's state, in the runtime folder, while it shows
#endif
        QCOMPARE(dialogFolders(runtime_.path()), QStringList());
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            QVERIFY(!qobject_cast<QFileDialog*>(widget));
        }
    }
}

#ifdef Q_OS_WIN
void QtServicesTest::dialogStateGoesWithEndingSignals_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("Windows ends a program without a signal") << 0;
}

void QtServicesTest::dialogStateGoesWithEndingSignals() {
    QSKIP("Qt keeps its dialog's state in the registry on Windows, where no file of it can block");
}

void QtServicesTest::staleDialogStateIsSwept() {
    QSKIP("Qt keeps its dialog's state in the registry on Windows, where no file of it can block");
}
#else
void QtServicesTest::dialogStateGoesWithEndingSignals_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("runtime"); // the copy has a runtime folder of its own
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        QTest::addRow("%s, runtime folder", strsignal(signal)) << signal << true;
    }
    QTest::newRow("SIGTERM, no runtime folder: the temporary folder") << SIGTERM << false;
}

// A copy ended by SIGTERM, SIGINT or SIGHUP while a file dialog shows leaves no folder of Qt's
// dialog state behind, and ends as the signal would have ended it.
void QtServicesTest::dialogStateGoesWithEndingSignals() {
    QFETCH(int, signal);
    QFETCH(bool, runtime);
    QTemporaryDir runtimeFolder;
    QTemporaryDir temporary;
    QFile::setPermissions(runtimeFolder.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temporary.path());
    if (runtime) {
        environment.insert("XDG_RUNTIME_DIR", runtimeFolder.path());
    } else {
        environment.remove("XDG_RUNTIME_DIR");
    }
    QProcess copy;
    copy.setProcessEnvironment(environment);
    copy.start(QCoreApplication::applicationFilePath(), {"--dialog"});
    QVERIFY(copy.waitForReadyRead(20000));
    QCOMPARE(copy.readLine().trimmed(), QByteArray("shown"));
    const QString folder = runtime ? runtimeFolder.path() : temporary.path();
    QCOMPARE(dialogFolders(folder).size(), 1);
    ::kill(pid_t(copy.processId()), signal);
    QVERIFY(copy.waitForFinished(10000));
    QCOMPARE(copy.exitStatus(), QProcess::CrashExit);
    QCOMPARE(copy.exitCode(), signal);
    QCOMPARE(copy.readAllStandardOutput(), QByteArray()); // the dialog returned nothing used
    QCOMPARE(dialogFolders(runtimeFolder.path()), QStringList());
    QCOMPARE(dialogFolders(temporary.path()), QStringList());
}

// What copies killed outright left is swept once a copy runs: this user's folders of dialog
// state whose copy no longer runs, and nothing else.
void QtServicesTest::staleDialogStateIsSwept() {
    QTemporaryDir temporary;
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    QProcess ended;
    ended.start("true");
    QVERIFY(ended.waitForStarted(10000));
    const QString dead = QString::number(ended.processId());
    QVERIFY(ended.waitForFinished(10000));
    const QString alive = QString::number(getppid());
    const QString run = runtime_.path();
    QTemporaryDir elsewhere; // what links point at
    QVERIFY(QDir().mkpath(elsewhere.filePath("folder")));
    writeFile(elsewhere.filePath("folder/kept"), "kept");
    writeFile(elsewhere.filePath("kept"), "kept");

    const QStringList stale{run + "/zelvorin-dialog-" + dead + "-aB3dE9",
                            run + "/zelvorin-dialog-Xy12Zq", // an older version's
                            temporary.path() + "/zelvorin-dialog-" + dead + "-qQ7rT2"};
    for (const QString& folder : stale) {
        QVERIFY(QDir().mkpath(folder + "/system"));
        writeFile(folder + "/QtProject.conf", "[FileDialog]\n");
        QVERIFY(QFile::link(elsewhere.filePath("kept"), folder + "/link"));
        QVERIFY(QFile::link(elsewhere.filePath("folder"), folder + "/system/link"));
    }
    const QStringList kept{run + "/zelvorin-dialog-" + alive + "-mN4pQ8", // its copy runs
                           run + "/zelvorin-dialog-" + dead + "-file",    // not a folder
                           run + "/zelvorin-dialog-" + dead + "-link",    // a link to one
                           run + "/zelvorin-dialog-" + dead + "-other"};  // another user's
    QVERIFY(QDir().mkpath(kept[0]));
    writeFile(kept[1], "a file");
    QVERIFY(QFile::link(elsewhere.filePath("folder"), kept[2]));
    const bool root = ::geteuid() == 0;
    if (root) {
        QVERIFY(QDir().mkpath(kept[3]));
        QVERIFY(::chown(QFile::encodeName(kept[3]).constData(), 65534, 65534) == 0);
    }
    {
        QtSession session;
        QVERIFY(session.claimRunningCopy());
        QtFileDialogs dialogs;
        dialogs.sweepLeftovers(); // as the program does once it runs
    }                             // the sweep has ended
    qputenv("TMPDIR", savedTemporary);
    for (const QString& folder : stale) {
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
    }
    for (const QString& path : kept.mid(0, root ? 4 : 3)) {
        QVERIFY2(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), qPrintable(path));
    }
    QCOMPARE(QDir(elsewhere.filePath("folder")).entryList(QDir::Files), QStringList{"kept"});
    QVERIFY(QFile::exists(elsewhere.filePath("kept")));
    for (const QString& path : kept) {
        QFile::remove(path);
        QDir(path).removeRecursively();
    }
    if (!root) {
        QSKIP("Another user's folder needs root to be made; the rest passed.");
    }
}

#endif

// Message boxes and Qt's own file dialog, with its own question, are the desktop's and take its
// palette, a dark one included, while the windows keep their own.
void QtServicesTest::boxesAndDialogsTakeTheDesktopsPalette() {
    const QPalette before = QApplication::palette();
    QPalette dark(Qt::white, QColor(53, 53, 53), QColor(80, 80, 80), QColor(30, 30, 30),
                  QColor(60, 60, 60), Qt::white, Qt::white, QColor(35, 35, 35), QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    QApplication::setPalette(dark);
    useFixedPaletteByDefault();
    QCOMPARE(QApplication::palette().color(QPalette::Window), colors::WindowPink);

    QTemporaryDir folder;
    writeFile(folder.filePath("keep.zvn"), "an older file");
    QStringList seen; // each modal window, its palette's window colour and its label's text colour
    const auto note = [&seen](QWidget* modal) {
        auto* label = modal->findChild<QLabel*>();
        seen << QString(modal->metaObject()->className()) + " " +
                    modal->palette().color(QPalette::Window).name() + " " +
                    (label ? label->palette().color(QPalette::WindowText).name() : QString());
    };
    QtServices services;
    testing::onNextModal([&note](QWidget* box) {
        note(box);
        static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    services.messages.show(nullptr, "Please Check The File.", MessageStyle::Error);
    {
        DialogDriver driver(folder.path(), {"keep"}, QMessageBox::No);
        driver.beforeActing = note;
        services.fileDialogs.chooseFile(FileDialogKind::Save, "Save", "Files|*.zvn", "zvn");
    }
    QApplication::setPalette(before);
    const QString window = dark.color(QPalette::Window).name();
    const QString text = dark.color(QPalette::WindowText).name();
    const QString box = "QMessageBox " + window + " " + text;
    const QString dialog = "QFileDialog " + window + " " + text;
    QCOMPARE(seen, (QStringList{box, dialog, box, dialog})); // the dialog again after No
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
    const bool hasPrinter = services.printer.hasDefaultPrinter(&whyNone);
    const bool printed = services.printer.printToDefaultPrinter(document);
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
    if (argc > 1 && std::strcmp(argv[1], "--dialog") == 0) {
        return runDialog();
    }
    QtServicesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_services_test.moc"
