// The program against an unlucky or hostile file system: a full disk (a small tmpfs), a file-size
// limit (ulimit -f), a read-only folder, a folder the user may not write, a folder or a pipe
// where a file or a lock should be. Each row of one table runs one real path of the program
// (Save, Save as PDF, Open, start-up) in a child process, this executable run with --act, so a
// row that hangs or is killed by a signal fails alone; the row then checks what the user was told
// and what became of every file.
//
// Mounting needs root, and so does acting as user "nobody" (root passes every permission check).
// CI runs as root; elsewhere the rows that need it are skipped and say why.
#include "file_system_support.h"
#include "logic/storage/saved_reading.h"
#include "test_files.h"
#include "ui/services/qt_services.h"
#include "ui/style/window_style.h"
#include "ui/windows/report_window.h"
#include "window_test_support.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace zelvorin;
using namespace zelvorin::testing;

namespace {

// Set in main: this process has a mount namespace of its own, so its mounts vanish with it.
bool gMountsPossible = false;

const QByteArray kOldReading("an older reading");
const QByteArray kOldPdf("%PDF-1.4\n% an older report\n%%EOF\n");

QByteArray newReading() {
    return QByteArray::fromStdString(*encodeSavedReading({"Ann", "March", "5", "1990"}));
}

// ---- The child: one real path of the program, with the process-wide faults applied ----------

void say(const QString& line) {
    std::fputs((line.toUtf8() + '\n').constData(), stdout);
    std::fflush(stdout);
}

QString oneLine(QString text) {
    return text.replace(QStringLiteral("\r"), QStringLiteral(" / "));
}

bool limitFileSize(qint64 bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(bytes);
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool becomeNobody() {
    const passwd* nobody = getpwnam("nobody");
    return nobody && setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 &&
           setuid(nobody->pw_uid) == 0;
}

struct ChildOptions {
    QString action;
    QString path;
    qint64 sizeLimit = -1;
    bool asNobody = false;
    int holdMs = 0;
};

// What a started program is put through once it runs: the size limit, the user.
bool applyFaults(const ChildOptions& options) {
    if (options.sizeLimit >= 0 && !limitFileSize(options.sizeLimit)) {
        say(QStringLiteral("error: no size limit"));
        return false;
    }
    if (options.asNobody && !becomeNobody()) {
        say(QStringLiteral("error: cannot become nobody"));
        return false;
    }
    return true;
}

void sayMessages(const FakeServices& services) {
    for (const ShownMessage& message : services.messages) {
        say(QStringLiteral("message: ") + oneLine(message.text));
    }
}

// Save or Save as PDF from the report window.
int saveInChild(const ChildOptions& options) {
    Program program([](FakeServices& services) {
        services.hasPrinter = false;
        services.answers = {MessageAnswer::Yes};
    });
    program.find("Ann", "March", "5", "1990");
    ReportWindow report(program.services, program.shell.reading());
    program.services.fileNames = {options.path};
    if (!applyFaults(options)) {
        return 3;
    }
    QTest::mouseClick(
        child<QPushButton>(&report, options.action == "save" ? "cmdSave" : "cmdPrint"),
        Qt::LeftButton);
    sayMessages(program.services);
    return 0;
}

// Open from the main window.
int openInChild(const ChildOptions& options) {
    Program program([&](FakeServices& services) { services.fileNames = {options.path}; });
    if (!applyFaults(options)) {
        return 3;
    }
    QTest::mouseClick(child<QPushButton>(program.main(), "cmdOpen"), Qt::LeftButton);
    QApplication::processEvents();
    sayMessages(program.services);
    say(QStringLiteral("window: ") + (program.result() ? "frmZelvorin" : "frmMain"));
    say(QStringLiteral("name: ") + toQString(program.shell.reading().PersonName));
    return 0;
}

// Open, again and again, while another thread keeps turning the chosen file into a pipe and
// back: what is opened must be checked, not what the path named a moment before.
int openRaceInChild(const ChildOptions& options) {
    const QByteArray path = QFile::encodeName(options.path);
    const QByteArray spare = path + ".spare";
    if (FILE* file = std::fopen(path.constData(), "wb")) {
        std::fputs("not a reading\r\n", file);
        std::fclose(file);
    }
    if (mkfifo(spare.constData(), 0600) != 0) {
        return 3;
    }
    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        // Each exchange turns the path from the file into the pipe or back, in one step.
        while (!stop) {
            if (renameat2(AT_FDCWD, spare.constData(), AT_FDCWD, path.constData(),
                          RENAME_EXCHANGE) != 0) {
                // A file system without exchange: replace the path by the other kind in turn.
                const QByteArray spareFile = path + ".file";
                if (FILE* file = std::fopen(spareFile.constData(), "wb")) {
                    std::fputs("not a reading\r\n", file);
                    std::fclose(file);
                    std::rename(spareFile.constData(), path.constData());
                }
                if (mkfifo(spare.constData(), 0600) == 0 || errno == EEXIST) {
                    std::rename(spare.constData(), path.constData());
                }
            }
        }
    });
    Program program;
    qint64 longest = 0;
    int attempts = 0;
    QElapsedTimer total;
    total.start();
    // The button's own handler, called directly: as many tries as can be made, for the
    // moment between a check of the path and the open is short.
    while (attempts < 200000 && total.elapsed() < 6000) {
        program.services.fileNames = {options.path};
        QElapsedTimer timer;
        timer.start();
        program.main()->openSavedReadingFile();
        longest = std::max(longest, timer.elapsed());
        ++attempts;
    }
    stop = true;
    swapper.join();
    say(QStringLiteral("opened %1 times, %2 messages, longest %3 ms")
            .arg(attempts)
            .arg(program.services.messages.size())
            .arg(longest));
    return 0;
}

// The real start-up: the program's own services, its lock and its settings. A message box is
// answered with its escape button and reported.
int startInChild(const ChildOptions& options) {
    QtServices services;
    Shell shell(services);
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            say(QStringLiteral("message: ") + oneLine(box->text()));
            if (QAbstractButton* button = box->escapeButton()) {
                button->click();
            } else {
                box->reject();
            }
        }
    });
    answerer.start(10);
    QElapsedTimer timer;
    timer.start();
    const bool started = shell.start();
    const qint64 ms = timer.elapsed();
    say(started ? QStringLiteral("started in %1 ms").arg(ms) : QStringLiteral("refused"));
    if (started && options.holdMs > 0) {
        QTest::qWait(options.holdMs);
    }
    return 0;
}

// A real file dialog of the program's own services, answered as a person would: the Save
// dialog with the file's name and Return in its folder, the Open dialog with Escape.
int dialogInChild(const ChildOptions& options) {
    QtServices services;
    const bool save = options.action == "dialog save";
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        answerer.stop();
        say(QStringLiteral("shown"));
        if (!save) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        dialog->setDirectory(QFileInfo(options.path).path());
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name->setText(QFileInfo(options.path).completeBaseName());
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    answerer.start(10);
    const QString chosen = services.chooseFile(
        save ? FileDialogKind::Save : FileDialogKind::Open, QStringLiteral("Select"),
        QStringLiteral("Sornavel (*.zvn)|*.zvn"), QStringLiteral("zvn"));
    say(QStringLiteral("chosen: ") + chosen);
    return 0;
}

int runChild(int argc, char* argv[]) {
    // The program, not the test, decides what becomes of SIGXFSZ.
    std::signal(SIGXFSZ, SIG_DFL);
    ChildOptions options;
    options.action = QString::fromLocal8Bit(argv[2]);
    options.path = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size-limit") == 0 && i + 1 < argc) {
            options.sizeLimit = std::atoll(argv[++i]);
        } else if (std::strcmp(argv[i], "--as-nobody") == 0) {
            options.asNobody = true;
        } else if (std::strcmp(argv[i], "--hold") == 0 && i + 1 < argc) {
            options.holdMs = std::atoi(argv[++i]);
        }
    }
    // Start-up under `ulimit -f`: the limit is there before the program begins.
    if (options.action == "start" && options.sizeLimit >= 0 && !limitFileSize(options.sizeLimit)) {
        return 3;
    }
    int appArgc = 1;
    QApplication app(appArgc, argv);
    if (options.action == "save" || options.action == "pdf") {
        return saveInChild(options);
    }
    if (options.action == "open") {
        return openInChild(options);
    }
    if (options.action == "open-race") {
        return openRaceInChild(options);
    }
    if (options.action == "start") {
        return startInChild(options);
    }
    if (options.action.startsWith("dialog ")) {
        return dialogInChild(options);
    }
    return 2;
}

// ---- The parent: the file system's state before and after -----------------------------------

struct ChildRun {
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    QStringList messages; // what the user was told
    QStringList lines;    // everything else the child said
    QString errors;

    QString report() const {
        return QStringLiteral("finished %1, crashed %2, exit %3; said: %4; stderr: %5")
            .arg(finished)
            .arg(crashed)
            .arg(exitCode)
            .arg((lines + messages).join(" | "), errors.right(600));
    }
};

class ChildProcess {
public:
    ChildProcess(const QStringList& arguments, const QProcessEnvironment& environment) {
        process_.setProcessEnvironment(environment);
        process_.start(QCoreApplication::applicationFilePath(), QStringList{"--act"} + arguments);
    }
    ~ChildProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits until the child has said a line that begins with `start`.
    bool waitForLine(const QString& start, int timeoutMs) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            said_ += QString::fromUtf8(process_.readAllStandardOutput());
            if (said_.startsWith(start) || said_.contains('\n' + start)) {
                return true;
            }
            if (!process_.waitForReadyRead(100) && process_.state() == QProcess::NotRunning) {
                said_ += QString::fromUtf8(process_.readAllStandardOutput());
                return said_.startsWith(start) || said_.contains('\n' + start);
            }
        }
        return false;
    }

    ChildRun finish(int timeoutMs) {
        ChildRun run;
        run.finished = process_.waitForFinished(timeoutMs);
        if (!run.finished) {
            process_.kill();
            process_.waitForFinished();
        }
        run.crashed = process_.exitStatus() == QProcess::CrashExit;
        run.exitCode = process_.exitCode();
        said_ += QString::fromUtf8(process_.readAllStandardOutput());
        for (const QString& line : said_.split('\n', Qt::SkipEmptyParts)) {
            if (line.startsWith("message: ")) {
                run.messages << line.mid(9);
            } else {
                run.lines << line;
            }
        }
        run.errors = QString::fromUtf8(process_.readAllStandardError());
        return run;
    }

private:
    QProcess process_;
    QString said_;
};

QString line(const QStringList& lines, const QString& start) {
    for (const QString& line : lines) {
        if (line.startsWith(start)) {
            return line.mid(start.size());
        }
    }
    return {};
}

} // namespace

class FileSystemTest : public QObject {
    Q_OBJECT

private slots:
    void faultsAgainstTheRealPaths_data();
    void faultsAgainstTheRealPaths();
    void openNeverWaitsOnAFileTurnedIntoAPipe();

private:
    QProcessEnvironment childEnvironment(const QString& runtime, const QString& config) const;
    void saveRow(const QString& fault, const QString& action, bool oldFile, const QString& told);
    void openRow(const QString& fault, const QString& told);
    void startRow(const QString& fault);
    void dialogRow(const QString& fault, const QString& action);
    // Makes the row's folder for `fault`: empty, or why the row cannot run here.
    QString prepareWorld(const QString& fault, QTemporaryDir& base, QString& world);
    bool unmountWorld(const QString& world);
};

void FileSystemTest::faultsAgainstTheRealPaths_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<QString>("told"); // part of the message; empty: nothing is said

    const QString full = QStringLiteral("The disk is full.");
    const QString limit = QStringLiteral("larger than the file size limit allows");
    const QString readOnly = QStringLiteral("is on a disk that can only be read");
    const QString notPlain = QStringLiteral("is not a plain file, so it was left as it is");
    const QString noCreate = QStringLiteral("You may not create files in the folder");
    const QString checkFile = QStringLiteral("Please Check The File.");

    QTest::newRow("full disk: Save over an old reading") << "full disk"
                                                         << "save" << true << full;
    QTest::newRow("full disk: Save a new reading") << "full disk"
                                                   << "save" << false << full;
    QTest::newRow("full disk: PDF over an old PDF") << "full disk"
                                                    << "pdf" << true << full;
    QTest::newRow("full disk: PDF to a new file") << "full disk"
                                                  << "pdf" << false << full;
    QTest::newRow("full disk: Open") << "full disk"
                                     << "open" << true << QString();
    QTest::newRow("full disk: start") << "full disk"
                                      << "start" << false << QString();

    QTest::newRow("size limit: Save over an old reading") << "size limit"
                                                          << "save" << true << limit;
    QTest::newRow("size limit: PDF over an old PDF") << "size limit"
                                                     << "pdf" << true << limit;
    QTest::newRow("size limit: Open") << "size limit"
                                      << "open" << true << QString();
    QTest::newRow("size limit: start") << "size limit"
                                       << "start" << false << QString();

    QTest::newRow("read-only folder: Save over an old reading") << "read-only folder"
                                                                << "save" << true << readOnly;
    QTest::newRow("read-only folder: PDF over an old PDF") << "read-only folder"
                                                           << "pdf" << true << readOnly;
    QTest::newRow("read-only folder: Open") << "read-only folder"
                                            << "open" << true << QString();
    QTest::newRow("read-only folder: start") << "read-only folder"
                                             << "start" << false << QString();

    QTest::newRow("unwritable folder: Save over a reading the user may write")
        << "unwritable folder"
        << "save" << true << QString();
    QTest::newRow("unwritable folder: PDF over a PDF the user may write")
        << "unwritable folder"
        << "pdf" << true << QString();
    QTest::newRow("unwritable folder: Save a new reading") << "unwritable folder"
                                                           << "save" << false << noCreate;
    QTest::newRow("unwritable folder and file: Save")
        << "unwritable folder and file"
        << "save" << true << QStringLiteral("is read-only, so it was left as it is");

    QTest::newRow("pipe: Save over a pipe") << "pipe"
                                            << "save" << true << notPlain;
    QTest::newRow("pipe: PDF over a pipe") << "pipe"
                                           << "pdf" << true << notPlain;
    QTest::newRow("pipe: Open a pipe") << "pipe"
                                       << "open" << true << checkFile;
    QTest::newRow("pipe as settings file: start") << "pipe as settings file"
                                                  << "start" << false << QString();
    QTest::newRow("folder as settings lock: start") << "folder as settings lock"
                                                    << "start" << false << QString();
    QTest::newRow("empty settings lock: start") << "empty settings lock"
                                                << "start" << false << QString();
    QTest::newRow("folder as running-copy lock: start twice") << "folder as running-copy lock"
                                                              << "start" << false << QString();
    QTest::newRow("empty running-copy lock: start twice") << "empty running-copy lock"
                                                          << "start" << false << QString();
    QTest::newRow("foreign running-copy lock: start twice") << "foreign running-copy lock"
                                                            << "start" << false << QString();
    QTest::newRow("pipe as running-copy lock: start twice") << "pipe as running-copy lock"
                                                            << "start" << false << QString();

    // Qt's file dialog keeps its own state beside the program's settings.
    QTest::newRow("folder as dialog state lock: Save dialog")
        << "folder as dialog state lock"
        << "dialog save" << false << QString();
    QTest::newRow("folder as dialog state lock: Open dialog, Escape")
        << "folder as dialog state lock"
        << "dialog open" << false << QString();
    QTest::newRow("pipe as dialog state file: Save dialog") << "pipe as dialog state file"
                                                            << "dialog save" << false << QString();
    QTest::newRow("full temporary folder: Save dialog") << "full temporary folder"
                                                        << "dialog save" << false << QString();
    QTest::newRow("pipe as dialog state file: Open dialog, Escape")
        << "pipe as dialog state file"
        << "dialog open" << false << QString();
}

void FileSystemTest::faultsAgainstTheRealPaths() {
    QFETCH(QString, fault);
    QFETCH(QString, action);
    QFETCH(bool, oldFile);
    QFETCH(QString, told);
    if (action == "save" || action == "pdf") {
        saveRow(fault, action, oldFile, told);
    } else if (action == "open") {
        openRow(fault, told);
    } else if (action.startsWith("dialog ")) {
        dialogRow(fault, action);
    } else {
        startRow(fault);
    }
}

QProcessEnvironment FileSystemTest::childEnvironment(const QString& runtime,
                                                     const QString& config) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("XDG_CONFIG_HOME", config);
    return environment;
}

QString FileSystemTest::prepareWorld(const QString& fault, QTemporaryDir& base, QString& world) {
    world = base.filePath("world");
    if (!QDir().mkpath(world) || !QDir().mkpath(base.filePath("run"))) {
        return QStringLiteral("The row's folders could not be made.");
    }
    if (fault == "full disk" || fault == "read-only folder") {
        if (!gMountsPossible) {
            return QStringLiteral("Mounting a small tmpfs needs root and a mount namespace of its "
                                  "own; CI runs as root.");
        }
        if (!mountTmpfs(world, "size=256k,mode=0755")) {
            return QStringLiteral("No tmpfs could be mounted: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    if (fault.startsWith("unwritable folder")) {
        // The folder is root's and others may only look into it; as root the row runs its child
        // as "nobody", since permissions stop nothing for root.
        const auto lookOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadOther | QFile::ExeOther;
        QFile::setPermissions(base.path(), lookOnly);
        QFile::setPermissions(world, lookOnly);
        if (getuid() == 0 && !getpwnam("nobody")) {
            return QStringLiteral("There is no user \"nobody\" to run the row as.");
        }
    }
    return {};
}

bool FileSystemTest::unmountWorld(const QString& world) {
    return umount2(QFile::encodeName(world).constData(), MNT_DETACH) == 0;
}

void FileSystemTest::saveRow(const QString& fault, const QString& action, bool oldFile,
                             const QString& told) {
    QTemporaryDir base;
    QVERIFY(base.isValid());
    QString world;
    if (const QString skip = prepareWorld(fault, base, world); !skip.isEmpty()) {
        QSKIP(qPrintable(skip));
    }
    const bool mounted = fault == "full disk" || fault == "read-only folder";
    auto unmount = qScopeGuard([&] {
        if (mounted) {
            unmountWorld(world);
        }
    });

    auto writable = qScopeGuard([&] { // so the row's folder can be removed again
        QFile::setPermissions(world, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    const bool pdf = action == "pdf";
    const QString target = world + (pdf ? "/report.pdf" : "/ann.zvn");
    const QByteArray old = pdf ? kOldPdf : kOldReading;
    writeFile(world + "/bystander.zvn", newReading()); // a file nobody means to change
    if (fault == "pipe") {
        QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    } else if (oldFile) {
        writeFile(target, old);
    }
    QStringList arguments{action, target};
    const bool asNobody = fault.startsWith("unwritable folder") && getuid() == 0;
    if (fault.startsWith("unwritable folder")) {
        if (fault == "unwritable folder" && oldFile) {
            if (asNobody) {
                const passwd* nobody = getpwnam("nobody");
                QCOMPARE(
                    chown(QFile::encodeName(target).constData(), nobody->pw_uid, nobody->pw_gid),
                    0);
            }
        } else if (oldFile && !asNobody) {
            QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadOther);
        }
        if (!asNobody) {
            QFile::setPermissions(world, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                             QFile::ExeOther);
        } else {
            arguments << "--as-nobody";
        }
    }
    if (fault == "full disk") {
        QVERIFY(fillDisk(world));
    } else if (fault == "read-only folder") {
        QVERIFY(remountReadOnly(world));
    } else if (fault == "size limit") {
        arguments << "--size-limit"
                  << "10";
    }

    const auto before = snapshot(world);
    ChildProcess child(arguments, childEnvironment(base.filePath("run"), base.filePath("config")));
    const ChildRun run = child.finish(30000);
    const auto after = snapshot(world);
    QVERIFY2(run.finished && !run.crashed && run.exitCode == 0, qPrintable(run.report()));

    QStringList messages = run.messages;
    messages.removeIf([](const QString& text) { return text.startsWith("There is no printer"); });
    if (told.isEmpty()) {
        QVERIFY2(messages.isEmpty(), qPrintable(run.report()));
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QVERIFY2(pdf ? isPdf(bytes) : bytes == newReading(), bytes.left(40).constData());
        auto rest = after;
        rest.remove(QDir(world).relativeFilePath(target));
        auto restBefore = before;
        restBefore.remove(QDir(world).relativeFilePath(target));
        QCOMPARE(describe(rest), describe(restBefore)); // nothing else changed, nothing left over
    } else {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(pdf ? "The report could not be saved as"
                                            : "The reading could not be saved as"),
                 qPrintable(messages[0]));
        QVERIFY2(messages[0].contains(told), qPrintable(messages[0]));
        QCOMPARE(describe(after), describe(before)); // the old file kept, nothing left over
    }
}

void FileSystemTest::openRow(const QString& fault, const QString& told) {
    QTemporaryDir base;
    QVERIFY(base.isValid());
    QString world;
    if (const QString skip = prepareWorld(fault, base, world); !skip.isEmpty()) {
        QSKIP(qPrintable(skip));
    }
    const bool mounted = fault == "full disk" || fault == "read-only folder";
    auto unmount = qScopeGuard([&] {
        if (mounted) {
            unmountWorld(world);
        }
    });
    const QString target = world + "/ann.zvn";
    QStringList arguments{"open", target};
    if (fault == "pipe") {
        QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    } else {
        writeFile(target, newReading());
    }
    if (fault == "full disk") {
        QVERIFY(fillDisk(world));
    } else if (fault == "read-only folder") {
        QVERIFY(remountReadOnly(world));
    } else if (fault == "size limit") {
        arguments << "--size-limit"
                  << "10";
    }
    const auto before = snapshot(world);
    ChildProcess child(arguments, childEnvironment(base.filePath("run"), base.filePath("config")));
    const ChildRun run = child.finish(30000);
    QVERIFY2(run.finished && !run.crashed && run.exitCode == 0, qPrintable(run.report()));
    if (told.isEmpty()) {
        QVERIFY2(run.messages.isEmpty(), qPrintable(run.report()));
        QCOMPARE(line(run.lines, "window: "), QString("frmZelvorin"));
        QCOMPARE(line(run.lines, "name: "), QString("Ann"));
    } else {
        QCOMPARE(run.messages, QStringList{told});
        QCOMPARE(line(run.lines, "window: "), QString("frmMain"));
    }
    QCOMPARE(describe(snapshot(world)), describe(before)); // reading changes nothing
}

void FileSystemTest::startRow(const QString& fault) {
    QTemporaryDir base;
    QVERIFY(base.isValid());
    QString world;
    if (const QString skip = prepareWorld(fault, base, world); !skip.isEmpty()) {
        QSKIP(qPrintable(skip));
    }
    const bool mounted = fault == "full disk" || fault == "read-only folder";
    auto unmount = qScopeGuard([&] {
        if (mounted) {
            unmountWorld(world);
        }
    });
    // The child's settings: file_system_test/file_system_test.ini under the configuration
    // folder, named after the executable; its running-copy lock in the runtime folder.
    const QString config = world + "/config";
    const QString runtime = world + "/run";
    const QString settingsFolder = config + "/file_system_test";
    const QString settings = settingsFolder + "/file_system_test.ini";
    const QString lock = runtime + "/zelvorin.lock";
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStringList arguments{"start", QString()};
    if (fault == "pipe as settings file") {
        QVERIFY(QDir().mkpath(settingsFolder));
        QCOMPARE(mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    } else if (fault == "folder as settings lock") {
        QVERIFY(QDir().mkpath(settings + ".lock"));
    } else if (fault == "empty settings lock") {
        QVERIFY(QDir().mkpath(settingsFolder));
        writeFile(settings + ".lock", QByteArray());
    } else if (fault == "folder as running-copy lock") {
        QVERIFY(QDir().mkpath(lock));
    } else if (fault == "empty running-copy lock") {
        writeFile(lock, QByteArray());
    } else if (fault == "foreign running-copy lock") {
        writeFile(lock, "not a lock at all\n");
    } else if (fault == "pipe as running-copy lock") {
        QCOMPARE(mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
    } else if (fault == "full disk") {
        QVERIFY(fillDisk(world));
    } else if (fault == "read-only folder") {
        QVERIFY(remountReadOnly(world));
    } else if (fault == "size limit") {
        arguments << "--size-limit"
                  << "0";
    }
    const bool twice = fault.endsWith("running-copy lock");
    if (twice) {
        arguments << "--hold"
                  << "30000";
    }

    const auto environment = childEnvironment(runtime, config);
    ChildProcess first(arguments, environment);
    if (twice) {
        if (!first.waitForLine("started", 15000)) {
            QFAIL(qPrintable("the first copy did not start: " + first.finish(0).report()));
        }
        // The first copy runs and holds its claim; the second is refused, after its message.
        ChildProcess again({"start", QString()}, environment);
        const ChildRun second = again.finish(15000);
        QVERIFY2(second.finished && !second.crashed && second.exitCode == 0,
                 qPrintable(second.report()));
        QCOMPARE(second.lines, QStringList{"refused"});
        QCOMPARE(second.messages, QStringList{"Application is already running"});
        const ChildRun held = first.finish(0); // killed: its claim ends with it
        const QString started = line(held.lines, "started in ");
        QVERIFY2(started.endsWith(" ms") && started.chopped(3).toInt() < 1000,
                 qPrintable(held.report()));
        ChildProcess third({"start", QString()}, environment);
        const ChildRun next = third.finish(15000);
        QVERIFY2(line(next.lines, "started in ").endsWith(" ms"), qPrintable(next.report()));
        return;
    }
    const ChildRun run = first.finish(15000);
    QVERIFY2(run.finished && !run.crashed && run.exitCode == 0, qPrintable(run.report()));
    const QString started = line(run.lines, "started in ");
    QVERIFY2(started.endsWith(" ms"), qPrintable(run.report()));
    QVERIFY2(started.chopped(3).toInt() < 1000, qPrintable(run.report())); // within a second
    QVERIFY2(run.messages.isEmpty(), qPrintable(run.report()));            // a first run

    QFile stamp(settings);
    if (fault == "pipe as settings file") {
        QCOMPARE(snapshot(settingsFolder).value("file_system_test.ini"), QByteArray("<pipe>"));
    } else if (fault == "folder as settings lock" || fault == "empty settings lock" ||
               fault == "size limit") {
        // Nothing in the lock's place stops the stamp; the limit stops it, and nothing else.
        QCOMPARE(stamp.open(QIODevice::ReadOnly), fault != "size limit");
        if (stamp.isOpen()) {
            QVERIFY(stamp.readAll().contains("[Settings]"));
        }
    } else if (fault == "read-only folder") {
        QVERIFY(!stamp.exists());
    }
}

// Qt's file dialog reads its state from QtProject.conf in the configuration folder when it is
// made and writes it back, under a lock beside it, when it goes: neither may wait for ever.
void FileSystemTest::dialogRow(const QString& fault, const QString& action) {
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString config = base.filePath("config");
    const QString state = config + "/QtProject.conf";
    QVERIFY(QDir().mkpath(config) && QDir().mkpath(base.filePath("run")));
    QFile::setPermissions(base.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto environment = childEnvironment(base.filePath("run"), config);
    const QString temporary = base.filePath("temporary");
    const QByteArray kept("[FileDialog]\nlastVisited=file:///nowhere\n");
    auto unmount = qScopeGuard([&] {
        if (fault == "full temporary folder") {
            unmountWorld(temporary);
        }
    });
    if (fault == "folder as dialog state lock") {
        QVERIFY(QDir().mkpath(state + ".lock"));
    } else if (fault == "pipe as dialog state file") {
        QCOMPARE(mkfifo(QFile::encodeName(state).constData(), 0600), 0);
    } else {
        // The dialog's state is copied into the temporary folder, which takes nothing more.
        if (!gMountsPossible) {
            QSKIP("Mounting a small tmpfs needs root and a mount namespace of its own; CI runs "
                  "as root.");
        }
        QVERIFY(QDir().mkpath(temporary) && mountTmpfs(temporary, "size=256k,mode=0777"));
        QVERIFY(fillDisk(temporary));
        writeFile(state, kept);
        environment.insert("TMPDIR", temporary);
    }
    const auto temporaryBefore = snapshot(temporary);
    const QString target = base.filePath("ann.zvn");
    ChildProcess child({action, target}, environment);
    const ChildRun run = child.finish(15000);
    QVERIFY2(run.finished, qPrintable("the dialog hung: " + run.report()));
    QVERIFY2(!run.crashed && run.exitCode == 0, qPrintable(run.report()));
    QVERIFY2(run.lines.contains("shown"), qPrintable(run.report()));
    QCOMPARE(line(run.lines, "chosen: "), action == "dialog save" ? target : QString());
    // What stood in the file's or the lock's place is left as it was, and so is a state that
    // could not be copied; nothing is left in the temporary folder.
    if (fault == "full temporary folder") {
        QCOMPARE(snapshot(config).value("QtProject.conf"), kept);
        QCOMPARE(describe(snapshot(temporary)), describe(temporaryBefore));
    } else {
        QCOMPARE(
            snapshot(config).value(fault == "folder as dialog state lock" ? "QtProject.conf.lock"
                                                                          : "QtProject.conf"),
            fault == "folder as dialog state lock" ? QByteArray("<folder>") : QByteArray("<pipe>"));
    }
}

void FileSystemTest::openNeverWaitsOnAFileTurnedIntoAPipe() {
    QTemporaryDir base;
    QVERIFY(base.isValid());
    QProcessEnvironment environment =
        childEnvironment(base.filePath("run"), base.filePath("config"));
    QVERIFY(QDir().mkpath(base.filePath("run")));
    ChildProcess child({"open-race", base.filePath("swapped.zvn")}, environment);
    const ChildRun run = child.finish(60000);
    QVERIFY2(run.finished, "Open waited on a pipe put where the chosen file was");
    QVERIFY2(!run.crashed && run.exitCode == 0, qPrintable(run.report()));
    // Every attempt ends in "Please Check The File." (a pipe, or a file that is no reading).
    const QStringList counts = line(run.lines, "opened ").split(' ');
    QVERIFY2(counts.size() > 3 && counts[0].toInt() > 100 && counts[0] == counts[2],
             qPrintable(run.report()));
}

int main(int argc, char* argv[]) {
    if (argc > 2 && std::strcmp(argv[1], "--act") == 0) {
        return runChild(argc, argv);
    }
    // A mount namespace of its own, before any thread starts: the test's mounts are seen only
    // by it and its children, and vanish when it ends, however it ends.
    gMountsPossible = enterOwnMountNamespace();
    QApplication app(argc, argv);
    FileSystemTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "file_system_test.moc"
