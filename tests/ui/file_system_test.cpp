// The program against an unlucky or hostile file system: a full disk (a small tmpfs), a file-size
// limit (ulimit -f), a read-only folder, a folder the user may not write, a full temporary
// folder, a folder or a pipe where a file or a lock should be; another local user's links and
// files in shared and setgid folders, signals in the middle of a slowed save, and names that are
// not UTF-8 or too long. Each row of one table runs one real path of the program
// (Save, Save as PDF, Open, start-up) in a child process, this executable run with --act, so a
// row that hangs or is killed by a signal fails alone; the row then checks what the user was told
// and what became of every file. Beside the table, Print runs against a print server that takes
// every connection and never answers.
//
// Mounting needs root, and so does acting as user "nobody" (root passes every permission check)
// and giving files to another user. CI runs as root; elsewhere the rows that need it are skipped
// and say why.
#include "file_system_support.h"
#include "logic/storage/ini_file.h"
#include "logic/storage/saved_reading.h"
#include "logic/storage/scrambler.h"
#include "test_files.h"
#include "ui/files/whole_file.h"
#include "ui/services/qt_services.h"
#include "ui/session/qt_session.h"
#include "ui/shell/program_arguments.h"
#include "ui/style/window_style.h"
#include "ui/windows/report_window.h"
#include "window_test_support.h"

#include <QDate>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zelvorin;
using namespace zelvorin::testing;

// ---- Slowed and failing writes: a stand-in for a slow or failing disk ---------------------------
//
// The test executable defines pwrite() and rename() itself, so that the program's own calls
// (linked in from the static zelvorin_ui) come here: in a child told to, a write is slowed to a
// byte at a time or fails with EIO, and a rename waits. Everything else goes straight to the
// system call.

namespace {

std::atomic<int> gSlowWriteMs = 0;  // each pwrite waits this long and writes one byte
std::atomic<int> gFailWrites = 0;   // 1: the write after the first four bytes fails once; 2: always
std::atomic<int> gSlowRenameMs = 0; // each rename waits this long first
std::atomic<qint64> gBytesWritten = 0;
std::atomic<bool> gSaidWriting = false;

void sayRaw(const char* text) { // from inside a write: no stdio
    [[maybe_unused]] const ssize_t ignored = ::write(1, text, std::strlen(text));
}

void sleepMs(int ms) {
    timespec wait{ms / 1000, (ms % 1000) * 1000000L};
    ::nanosleep(&wait, nullptr);
}

ssize_t slowedPwrite(int fd, const void* bytes, size_t size, off_t offset) {
    if (gSlowWriteMs > 0 && size > 0) {
        if (!gSaidWriting.exchange(true)) {
            sayRaw("writing\n");
        }
        sleepMs(gSlowWriteMs);
        size = 1;
    }
    if (gFailWrites > 0) {
        if (gBytesWritten >= 4) {
            if (gFailWrites == 1) {
                gFailWrites = 0;
            }
            errno = EIO;
            return -1;
        }
        size = std::min<size_t>(size, size_t(4 - gBytesWritten));
    }
    const ssize_t written = ::syscall(SYS_pwrite64, fd, bytes, size, offset);
    if (written > 0) {
        gBytesWritten += written;
    }
    return written;
}

} // namespace

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) {
    return slowedPwrite(fd, bytes, size, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* bytes, size_t size, off_t offset) {
    return slowedPwrite(fd, bytes, size, offset);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    if (gSlowRenameMs > 0) {
        sayRaw("renaming\n");
        sleepMs(gSlowRenameMs);
    }
    return int(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
}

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

// A message on one line: its line breaks (CR as the program writes them, LF as a box shows
// them) as " / ".
QString oneLine(QString text) {
    return text.replace(QStringLiteral("\r"), QStringLiteral(" / "))
        .replace(QStringLiteral("\n"), QStringLiteral(" / "));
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
    uid_t victim = 0;       // whose running copy another user attacks
    bool timeClaim = false; // the running-copy lock alone, before the start takes it
    int slowWriteMs = 0;
    int failWrites = 0;
    int slowRenameMs = 0;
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
    gSlowWriteMs = options.slowWriteMs;
    gFailWrites = options.failWrites;
    gSlowRenameMs = options.slowRenameMs;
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
    QSignalSpy pdfWritten(&report, &ReportWindow::pdfFinished);
    QTest::mouseClick(
        child<QPushButton>(&report, options.action == "save" ? "cmdSave" : "cmdPrint"),
        Qt::LeftButton);
    if (options.action == "pdf" && !pdfWritten.wait(20000)) { // made on a thread of its own
        say(QStringLiteral("error: the PDF was not finished"));
    }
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
    say(QStringLiteral("name: ") + toQString(program.shell.reading().PersonName).left(40));
    say(QStringLiteral("name length: %1")
            .arg(toQString(program.shell.reading().PersonName).size()));
    return 0;
}

// Start-up as `zelvorin FILE`, the file's name given as the hex of its bytes, which need not
// be UTF-8.
int openArgumentInChild(const ChildOptions& options) {
    QByteArray name = QByteArray::fromHex(options.path.toLatin1());
    char program[] = "zelvorin";
    char* argv[] = {program, name.data(), nullptr};
    ProgramArguments arguments(2, argv);
    FakeServices services;
    Shell shell(services, services);
    shell.start(arguments.savedReadingPath());
    QApplication::processEvents();
    sayMessages(services);
    say(QStringLiteral("window: ") + (shell.resultWindow() ? "frmZelvorin" : "frmMain"));
    say(QStringLiteral("name: ") + toQString(shell.reading().PersonName));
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
    QtSession session;
    Shell shell(services, session);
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
    if (options.timeClaim && session.claimRunningCopy()) {
        say(QStringLiteral("claimed in %1 ms").arg(timer.elapsed()));
    }
    const bool started = shell.start();
    const qint64 ms = timer.elapsed();
    say(started ? QStringLiteral("started in %1 ms").arg(ms) : QStringLiteral("refused"));
    if (started && options.holdMs > 0) {
        QTest::qWait(options.holdMs);
    }
    return 0;
}

// Another local user against the running-copy lock of user `victim`: in the shared temporary
// folder `path` it makes the runtime folder Qt would have used there its own, puts a lock where
// a copy without a runtime folder once looked for one (or a link there, which sent that copy to
// lock the folder itself), and holds it until the test ends it.
int attackLockInChild(const ChildOptions& options) {
    const passwd* victim = getpwuid(options.victim);
    if (!victim) {
        return 3;
    }
    const QByteArray folder = QFile::encodeName(options.path);
    const QByteArray runtime = folder + "/runtime-" + victim->pw_name;
    const QByteArray lock = folder + "/zelvorin-" + QByteArray::number(options.victim) + ".lock";
    if (!becomeNobody() || mkdir(runtime.constData(), 0700) != 0) {
        say(QStringLiteral("error: cannot become nobody and take the runtime folder"));
        return 3;
    }
    int fd = -1;
    if (options.action == "attack-lock-link") {
        if (symlink("/nowhere", lock.constData()) == 0) {
            fd = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
    } else {
        fd = open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    }
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        say(QStringLiteral("error: no lock taken"));
        return 3;
    }
    say(QStringLiteral("holding"));
    alarm(120); // ended by the test, or at the latest then
    char byte = 0;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}

// Print from the report window through the program's own services, twice, with the print server
// that CUPS_SERVER names. Each message box is reported, with the time from the press to the box
// and the paints the report window made meanwhile (it is asked to repaint every 20 ms), and
// answered with its escape button.
int printInChild() {
    Program program;
    program.find("Ann", "March", "5", "1990");
    QtServices services;
    ReportWindow report(services, program.shell.reading());
    report.show();
    if (!QTest::qWaitForWindowExposed(&report)) {
        return 3;
    }
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    report.installEventFilter(&counter);
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &report, [&] { report.update(); });
    repaint.start(20);
    QElapsedTimer pressed;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            say(QStringLiteral("message: ") + oneLine(box->text()));
            say(QStringLiteral("box after %1 ms, %2 paints")
                    .arg(pressed.elapsed())
                    .arg(counter.paints));
            box->escapeButton()->click();
        }
    });
    answerer.start(10);
    for (int press = 0; press < 2; ++press) {
        counter.paints = 0;
        pressed.start();
        QTest::mouseClick(child<QPushButton>(&report, "cmdPrint"), Qt::LeftButton);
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
    const QString chosen = services.fileDialogs.chooseFile(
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
        } else if (std::strcmp(argv[i], "--time-claim") == 0) {
            options.timeClaim = true;
        } else if (std::strcmp(argv[i], "--victim") == 0 && i + 1 < argc) {
            options.victim = uid_t(std::atoll(argv[++i]));
        } else if (std::strcmp(argv[i], "--slow-writes") == 0 && i + 1 < argc) {
            options.slowWriteMs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--fail-writes") == 0 && i + 1 < argc) {
            options.failWrites = std::strcmp(argv[++i], "always") == 0 ? 2 : 1;
        } else if (std::strcmp(argv[i], "--slow-rename") == 0 && i + 1 < argc) {
            options.slowRenameMs = std::atoi(argv[++i]);
        }
    }
    if (options.action.startsWith("attack-lock")) {
        return attackLockInChild(options);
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
    if (options.action == "open-argument") {
        return openArgumentInChild(options);
    }
    if (options.action == "open-race") {
        return openRaceInChild(options);
    }
    if (options.action == "start") {
        return startInChild(options);
    }
    if (options.action == "print") {
        return printInChild();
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
    ChildProcess(const QStringList& arguments, const QProcessEnvironment& environment,
                 const QString& program = QCoreApplication::applicationFilePath()) {
        process_.setProcessEnvironment(environment);
        process_.start(program, QStringList{"--act"} + arguments);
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

    qint64 pid() const { return process_.processId(); }
    void signal(int number) {
        if (const qint64 pid = process_.processId(); pid > 0) { // never 0: the whole group
            ::kill(pid_t(pid), number);
        }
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

// A FAT or exFAT disk image mounted at `at` through FUSE, as a USB stick is mounted: fusefat
// for FAT, exfat-fuse on a loop device for exFAT. Empty, or why it could not be mounted.
QString mountFatImage(const QString& at, const QString& image, bool exfat) {
    const QStringList folders{"/usr/sbin", "/sbin", "/usr/bin", "/bin"};
    const QString format =
        QStandardPaths::findExecutable(exfat ? "mkfs.exfat" : "mkfs.vfat", folders);
    const QString mount =
        QStandardPaths::findExecutable(exfat ? "mount.exfat-fuse" : "fusefat", folders);
    const QString loop = QStandardPaths::findExecutable("losetup", folders);
    if (format.isEmpty() || mount.isEmpty() || loop.isEmpty()) {
        return QStringLiteral("The disk images need dosfstools, fusefat, exfatprogs and "
                              "exfat-fuse (scripts/setup.sh installs them).");
    }
    const auto run = [](const QString& program, const QStringList& arguments,
                        QString* said = nullptr) {
        QProcess process;
        process.start(program, arguments);
        const bool done = process.waitForFinished(20000) &&
                          process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (said) {
            *said = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
        }
        return done;
    };
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(8 * 1024 * 1024) ||
        !run(format, {image})) {
        return QStringLiteral("The disk image could not be made.");
    }
    if (!exfat) {
        return run(mount, {"-o", "rw+", image, at}) ? QString()
                                                    : QStringLiteral("fusefat did not mount.");
    }
    QString device;
    if (!run(loop, {"--find", "--show", image}, &device)) {
        return QStringLiteral("No loop device could be had.");
    }
    const bool mounted = run(mount, {device, at});
    run(loop, {"--detach", device}); // freed once the mount has gone
    return mounted ? QString() : QStringLiteral("exfat-fuse did not mount.");
}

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
    void oneCopyRunsWhateverStandsAtTheLock_data();
    void oneCopyRunsWhateverStandsAtTheLock();
    void otherUsersSignalsAndNames_data();
    void otherUsersSignalsAndNames();
    void printNeverWaitsOnAMutePrintServer();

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

    // A USB stick: FAT or exFAT through FUSE, which can change no file's mode or owner and
    // refuses some names, saying so as a missing folder (ENOENT) or a permission (EPERM) would.
    QTest::newRow("FAT: Save over an old reading, where no mode can change")
        << "FAT"
        << "save" << true << QString();
    QTest::newRow("FAT: PDF to a new file") << "FAT"
                                            << "pdf" << false << QString();
    QTest::newRow("exFAT: Save over an old reading") << "exFAT"
                                                     << "save" << true << QString();
    const QString refusedName = QStringLiteral("does not take the name");
    QTest::newRow("FAT: a name with a colon is refused as a name")
        << "FAT, name a:b"
        << "save" << false << refusedName;
    for (const char* name : {"a:b", "a?b", "a\"b", "a|b"}) {
        QTest::addRow("exFAT: the name %s is refused as a name, not as a missing folder", name)
            << QStringLiteral("exFAT, name %1").arg(name) << "save" << false
            << refusedName + QStringLiteral(" \"%1.zvn\"").arg(name);
    }
    QTest::newRow("exFAT: a folder that does not exist is still said to be missing")
        << "exFAT, name gone/ann"
        << "save" << false << QStringLiteral("does not exist");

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
    QTest::newRow("full temporary folder: first start") << "full temporary folder"
                                                        << "start" << false << QString();
    QTest::newRow("full temporary folder: start with an old stamp")
        << "full temporary folder, old stamp"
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
    // The running-copy lock in the cache folder is the row's own, whatever else runs.
    environment.insert("XDG_CACHE_HOME", QFileInfo(config).dir().filePath("cache"));
    return environment;
}

QString FileSystemTest::prepareWorld(const QString& fault, QTemporaryDir& base, QString& world) {
    world = base.filePath("world");
    if (!QDir().mkpath(world) || !QDir().mkpath(base.filePath("run"))) {
        return QStringLiteral("The row's folders could not be made.");
    }
    if (fault.startsWith("FAT") || fault.startsWith("exFAT")) {
        if (!gMountsPossible) {
            return QStringLiteral("Mounting a disk image needs root and a mount namespace of its "
                                  "own; CI runs as root.");
        }
        return mountFatImage(world, base.filePath("disk.img"), fault.startsWith("exFAT"));
    }
    if (fault == "full disk" || fault == "read-only folder" ||
        fault.startsWith("full temporary folder")) {
        if (!gMountsPossible) {
            return QStringLiteral("Mounting a small tmpfs needs root and a mount namespace of its "
                                  "own; CI runs as root.");
        }
        const bool temporary = fault.startsWith("full temporary folder");
        if (temporary && !QDir().mkpath(world + "/tmp")) {
            return QStringLiteral("The temporary folder could not be made.");
        }
        if (!mountTmpfs(temporary ? world + "/tmp" : world,
                        temporary ? "size=64k,nr_inodes=16,mode=01777" : "size=256k,mode=0755")) {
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
    const bool mounted = fault == "full disk" || fault == "read-only folder" ||
                         fault.startsWith("FAT") || fault.startsWith("exFAT");
    auto unmount = qScopeGuard([&] {
        if (mounted) {
            unmountWorld(world);
        }
    });

    auto writable = qScopeGuard([&] { // so the row's folder can be removed again
        QFile::setPermissions(world, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    const bool pdf = action == "pdf";
    const QString name = fault.contains(", name ") ? fault.section(", name ", 1) + ".zvn"
                         : pdf                     ? QStringLiteral("report.pdf")
                                                   : QStringLiteral("ann.zvn");
    const QString target = world + '/' + name;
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
    const bool temporaryMounted = fault.startsWith("full temporary folder");
    auto unmount = qScopeGuard([&] {
        if (mounted) {
            unmountWorld(world);
        }
        if (temporaryMounted) {
            unmountWorld(world + "/tmp");
        }
    });
    // The child's settings: file_system_test/file_system_test.ini under the configuration
    // folder, named after the executable.
    const QString config = world + "/config";
    const QString runtime = world + "/run";
    const QString settingsFolder = config + "/file_system_test";
    const QString settings = settingsFolder + "/file_system_test.ini";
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
    } else if (fault == "full disk") {
        QVERIFY(fillDisk(world));
    } else if (fault == "read-only folder") {
        QVERIFY(remountReadOnly(world));
    } else if (fault == "size limit") {
        arguments << "--size-limit"
                  << "0";
    }
    // The temporary folder full to the last block and inode: the settings need none.
    const QString temporary = world + "/tmp";
    if (temporaryMounted) {
        QVERIFY(fillDisk(temporary));
        for (int i = 0;
             QFile(temporary + QStringLiteral("/inode%1").arg(i)).open(QIODevice::WriteOnly); ++i) {
        }
    }
    const bool oldStamp = fault.endsWith("old stamp");
    if (oldStamp) {
        QVERIFY(QDir().mkpath(settingsFolder));
        writeFile(settings, QByteArray::fromStdString(
                                "[Settings]\n" + iniEscapedKey(scrambleText("Duration")) + '=' +
                                iniEscapedValue(scrambleText("2020-01-01")) + '\n'));
    }
    const auto temporaryBefore = snapshot(temporary);

    auto environment = childEnvironment(runtime, config);
    if (temporaryMounted) {
        environment.insert("TMPDIR", temporary);
    }
    ChildProcess first(arguments, environment);
    const ChildRun run = first.finish(15000);
    QVERIFY2(run.finished && !run.crashed && run.exitCode == 0, qPrintable(run.report()));
    const QString started = line(run.lines, "started in ");
    QVERIFY2(started.endsWith(" ms"), qPrintable(run.report()));
    QVERIFY2(started.chopped(3).toInt() < 1000, qPrintable(run.report())); // within a second
    if (oldStamp) { // asked (and answered No), then stamped today
        QCOMPARE(run.messages, QStringList{"There maybe an update to this software available / "
                                           "Do you want to check for an update?"});
    } else {
        QVERIFY2(run.messages.isEmpty(), qPrintable(run.report())); // a first run
    }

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
    } else if (fault.contains("temporary folder")) {
        QVERIFY(stamp.open(QIODevice::ReadOnly));
        const QByteArray bytes = stamp.readAll();
        const auto stored = iniValue(std::string_view(bytes.constData(), size_t(bytes.size())),
                                     "Settings", scrambleText("Duration"));
        QVERIFY2(stored, bytes.constData());
        const QDate today = QDate::currentDate();
        QCOMPARE(QString::fromStdString(unscrambleText(*stored)), today.toString(Qt::ISODate));
        QCOMPARE(describe(snapshot(settingsFolder)).count(';'), 0); // nothing beside the file
        QCOMPARE(describe(snapshot(temporary)),
                 describe(temporaryBefore)); // nor in the temporary folder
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
        // The dialog's state is copied into the user's runtime folder, not the full one, and
        // kept: the dialog's new state replaces the old.
        const QByteArray now = snapshot(config).value("QtProject.conf");
        QVERIFY2(now.startsWith("[FileDialog]") && now != kept, now.constData());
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

// ---- The running-copy lock ----------------------------------------------------------------
// Whatever stands where the lock goes, whatever another local user put in a shared folder: the
// first copy starts at once and holds the lock, exactly one copy runs, and once it has ended the
// next one starts. The copy that holds the lock is a child the test ends.

void FileSystemTest::oneCopyRunsWhateverStandsAtTheLock_data() {
    QTest::addColumn<QString>("stray");
    QTest::newRow("nothing") << "nothing";
    QTest::newRow("empty file, as a copy killed while making it leaves") << "empty";
    QTest::newRow("foreign text") << "foreign";
    QTest::newRow("an old lock naming a running process") << "live";
    QTest::newRow("the lock of a killed copy") << "killed";
    QTest::newRow("folder") << "folder";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("link to nowhere") << "link";
    // No runtime folder (su, ssh without a login manager): once the lock went to the shared
    // temporary folder, where another user could hold it first.
    QTest::newRow("no runtime folder: another user holds a lock in the temporary folder")
        << "another user's lock";
    QTest::newRow("no runtime folder: another user's link in the temporary folder")
        << "another user's link";
    // A terminal after `su -l`, or a launcher that drops XDG_RUNTIME_DIR, starts a copy without
    // the runtime folder while one started with it runs, or the other way round.
    QTest::newRow("the running copy started without a runtime folder") << "first without runtime";
    QTest::newRow("the second start without a runtime folder") << "second without runtime";
}

void FileSystemTest::oneCopyRunsWhateverStandsAtTheLock() {
    QFETCH(QString, stray);
    const bool attack = stray.startsWith("another user");
    if (attack && getuid() != 0) {
        QSKIP("Acting as another user needs root; CI runs as root.");
    }
    if (attack && !getpwnam("nobody")) {
        QSKIP("There is no user \"nobody\" to attack as.");
    }
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString runtime = base.filePath("run");
    const QString shared = base.filePath("tmp"); // as /tmp: anyone may make files, sticky
    for (const QString& folder : {runtime, shared, base.filePath("cache")}) {
        QVERIFY(QDir().mkpath(folder));
    }
    QCOMPARE(chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    QCOMPARE(chmod(QFile::encodeName(shared).constData(), 01777), 0);
    QCOMPARE(chmod(QFile::encodeName(base.path()).constData(), 0711), 0); // the way to it

    QProcessEnvironment environment = childEnvironment(runtime, base.filePath("config"));
    environment.insert("XDG_CACHE_HOME", base.filePath("cache"));
    environment.insert("TMPDIR", shared);
    QString lock = runtime + "/zelvorin.lock";
    std::unique_ptr<ChildProcess> attacker;
    if (attack || stray == "first without runtime") {
        lock = base.filePath("cache/zelvorin.lock"); // the user's own cache folder
    }
    if (attack) {
        environment.remove("XDG_RUNTIME_DIR");
        attacker = std::make_unique<ChildProcess>(
            QStringList{stray.endsWith("link") ? "attack-lock-link" : "attack-lock", shared,
                        "--victim", QString::number(geteuid())},
            environment);
        if (!attacker->waitForLine("holding", 15000)) {
            QFAIL(qPrintable("the other user took no lock: " + attacker->finish(0).report()));
        }
    } else if (stray == "empty" || stray == "foreign" || stray == "live") {
        writeFile(lock, stray == "empty"     ? QByteArray()
                        : stray == "foreign" ? QByteArray("\x01\x02 not a lock\n")
                                             : QByteArray("1\nlocalhost\ninit\n"));
    } else if (stray == "killed") {
        ChildProcess killed({"start", QString(), "--hold", "30000"}, environment);
        QVERIFY2(killed.waitForLine("started", 15000), qPrintable(killed.finish(0).report()));
        killed.finish(0); // killed while it runs
        QVERIFY(QFile::exists(lock));
    } else if (stray == "folder") {
        QVERIFY(QDir().mkpath(lock));
    } else if (stray == "pipe") {
        QCOMPARE(mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
    } else if (stray == "link") {
        QVERIFY(QFile::link(runtime + "/nowhere/at/all", lock));
    }

    QProcessEnvironment firstEnvironment = environment;
    QProcessEnvironment secondEnvironment = environment;
    if (stray.endsWith("without runtime")) {
        (stray.startsWith("first") ? firstEnvironment : secondEnvironment)
            .remove("XDG_RUNTIME_DIR");
    }
    ChildProcess first({"start", QString(), "--hold", "30000", "--time-claim"}, firstEnvironment);
    if (!first.waitForLine("started", 15000)) {
        QFAIL(qPrintable("the first copy did not start: " + first.finish(0).report()));
    }
    ChildProcess again({"start", QString()}, secondEnvironment);
    const ChildRun second = again.finish(15000);
    QVERIFY2(second.finished && !second.crashed && second.exitCode == 0,
             qPrintable(second.report()));
    QCOMPARE(second.lines, QStringList{"refused"}); // exactly one copy runs
    QCOMPARE(second.messages, QStringList{"Application is already running"});
    if (stray != "folder" && stray != "pipe" && stray != "link") {
        QFile file(lock); // repaired: it names the copy that holds it
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(lock));
        QCOMPARE(file.readAll(), QByteArray::number(first.pid()) + '\n');
    }
    const ChildRun held = first.finish(0); // ended: its claim ends with it
    const QString claimed = line(held.lines, "claimed in ");
    QVERIFY2(claimed.endsWith(" ms") && claimed.chopped(3).toInt() < 100,
             qPrintable(held.report())); // no waiting on whatever stood there
    const QString started = line(held.lines, "started in ");
    QVERIFY2(started.endsWith(" ms") && started.chopped(3).toInt() < 1000,
             qPrintable(held.report()));
    ChildProcess third({"start", QString()}, secondEnvironment);
    const ChildRun next = third.finish(15000);
    QVERIFY2(line(next.lines, "started in ").endsWith(" ms"), qPrintable(next.report()));
}

// ---- Another local user, signals in the middle of a save, names ------------------------------
//
// The user is "nobody" where a row needs a user that root is not (root passes every permission
// check); the other user is uid 4242, who needs no account to own a link or a file. Folders:
// "shared" is everybody's with the sticky bit (as /tmp), "open" everybody's without it, "team"
// a setgid folder of group 4243, "locked" root's (the user may only look into it), "home" the
// user's own.

namespace {

constexpr uid_t kOtherUser = 4242;
constexpr gid_t kTeamGroup = 4243;
constexpr gid_t kOtherGroup = 4244;

const QByteArray kPrecious("the user's own file\n");

bool mkdirWith(const QString& path, mode_t mode, uid_t owner, gid_t group) {
    const QByteArray name = QFile::encodeName(path);
    return ::mkdir(name.constData(), 0700) == 0 && ::chown(name.constData(), owner, group) == 0 &&
           ::chmod(name.constData(), mode) == 0;
}

bool fileWith(const QString& path, const QByteArray& bytes, mode_t mode, uid_t owner, gid_t group) {
    writeFile(path, bytes);
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), owner, group) == 0 && ::chmod(name.constData(), mode) == 0;
}

bool linkWith(const QString& target, const QString& path, uid_t owner) {
    const QByteArray name = QFile::encodeName(path);
    return ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0 &&
           ::lchown(name.constData(), owner, owner) == 0;
}

// A process id that belongs to no running program: a child's, once it has ended.
pid_t endedProcessId() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);
    return pid;
}

bool backdate(const QString& path, int seconds) {
    timeval times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

QByteArray readingNamed(const std::string& name) {
    return QByteArray::fromStdString(*encodeSavedReading({name, "March", "5", "1990"}));
}

} // namespace

void FileSystemTest::otherUsersSignalsAndNames_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("told"); // part of the only message; empty: nothing is said

    const QString otherLink = QStringLiteral("is a link that another user made in the folder");
    QTest::newRow("another user's link in a shared folder: PDF replaces no file of the user's")
        << "other link" << otherLink;
    QTest::newRow("another user's dangling link in a shared folder: Save creates nothing")
        << "other dangling link" << otherLink;
    QTest::newRow("the user's own link in a shared folder: Save writes where it leads")
        << "own link" << QString();
    QTest::newRow("another user's link to a folder, earlier in the path: Save creates nothing")
        << "other folder link" << otherLink;
    QTest::newRow("the user's own link to a folder, earlier in the path: Save writes there")
        << "own folder link" << QString();
    QTest::newRow("another user's link in a folder not shared: Save writes where it leads")
        << "other link, open folder" << QString();
    QTest::newRow("another user's writable file in a shared folder: Save says what failed")
        << "other file" << QStringLiteral("belongs to another user, and in the folder");
    QTest::newRow("setgid folder: Save keeps the reading's group and permissions")
        << "setgid" << QString();
    QTest::newRow("setgid folder: a group the user may not give gets no access")
        << "setgid, foreign group" << QString();

    const QString notKept = QStringLiteral("so its old bytes could not be kept");
    QTest::newRow("in place: a file the user may write but not read is not written over")
        << "in place, write-only" << notKept;
    QTest::newRow("in place: a file too large to keep is not written over")
        << "in place, too large" << notKept;
    QTest::newRow("in place: a size limit below either file is refused first")
        << "in place, size limit" << QStringLiteral("size limit allows. \"ann.zvn\" was left as");
    QTest::newRow("in place: a failed write puts the old bytes back")
        << "in place, fails once" << QStringLiteral("\"ann.zvn\" was left as it was.");
    QTest::newRow("in place: a failed write that cannot be put back says so")
        << "in place, fails always" << QStringLiteral("\"ann.zvn\" may be damaged.");

    for (const char* signal : {"SIGTERM", "SIGHUP", "SIGINT", "SIGKILL"}) {
        QTest::addRow("%s during a slow Save leaves the old reading and nothing else", signal)
            << QStringLiteral("signal %1").arg(signal) << QString();
    }
    for (const char* signal : {"SIGTERM", "SIGHUP", "SIGINT"}) {
        QTest::addRow("%s while the new file takes its place lets it finish, and leaves nothing "
                      "else",
                      signal)
            << QStringLiteral("signal %1, rename").arg(signal) << QString();
    }
    QTest::newRow("SIGTERM during a slow Save in place puts the old bytes back")
        << "signal SIGTERM, in place" << QString();
    QTest::newRow("a Save removes no other file, not even one named as a leftover would be")
        << "leftovers" << QString();

    QTest::newRow("zelvorin FILE with a name that is not UTF-8 opens it")
        << "name not UTF-8" << QString();
    QTest::newRow("Open takes the longest name whole") << "longest name" << QString();
    QTest::newRow("Open refuses a name one character too long")
        << "name too long" << QStringLiteral("Please Check The File.");
}

void FileSystemTest::otherUsersSignalsAndNames() {
    QFETCH(QString, setup);
    QFETCH(QString, told);
    const bool signalled = setup.startsWith("signal ");
    const bool inPlace = setup.startsWith("in place") || setup.endsWith("in place");
    const bool otherUsers = !signalled && !inPlace && !setup.startsWith("name") &&
                            setup != "leftovers" && setup != "longest name";
    const passwd* nobody = getpwnam("nobody");
    if ((otherUsers || inPlace) && (getuid() != 0 || !nobody)) {
        QSKIP("Acting as a second user (\"nobody\") and giving files to a third needs root; CI "
              "runs as root.");
    }
    QTemporaryDir base;
    QVERIFY(base.isValid());
    QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
    const QString world = base.filePath("world");
    QVERIFY(QDir().mkpath(world));
    QVERIFY(QDir().mkpath(base.filePath("run")));
    const uid_t user = otherUsers || inPlace ? nobody->pw_uid : getuid();
    const gid_t group = otherUsers || inPlace ? nobody->pw_gid : getgid();
    QVERIFY(::chown(QFile::encodeName(world).constData(), user, group) == 0);

    QString action = "save";
    QString target;
    QStringList options;
    if (otherUsers || inPlace) {
        options << "--as-nobody";
    }
    const QString shared = world + "/shared";
    const QString home = world + "/home";
    if (otherUsers) {
        QVERIFY(mkdirWith(shared, 01777, 0, 0));
        QVERIFY(mkdirWith(home, 0755, user, group));
        QVERIFY(fileWith(home + "/profile", kPrecious, 0644, user, group));
    }
    if (setup == "other link") {
        action = "pdf";
        target = shared + "/report.pdf";
        QVERIFY(linkWith("../home/profile", target, kOtherUser));
    } else if (setup == "other dangling link") {
        target = shared + "/ann.zvn";
        QVERIFY(linkWith(home + "/created", target, kOtherUser));
    } else if (setup == "own link") {
        target = shared + "/ann.zvn";
        QVERIFY(linkWith("../home/profile", target, user));
    } else if (setup.endsWith("folder link")) {
        target = shared + "/dir-link/ann.zvn";
        QVERIFY(linkWith("../home", shared + "/dir-link",
                         setup.startsWith("other") ? kOtherUser : user));
    } else if (setup == "other link, open folder") {
        QVERIFY(mkdirWith(world + "/open", 0777, 0, 0));
        target = world + "/open/ann.zvn";
        QVERIFY(linkWith("../home/profile", target, kOtherUser));
    } else if (setup == "other file") {
        target = shared + "/ann.zvn";
        QVERIFY(fileWith(target, kOldReading, 0666, kOtherUser, kOtherUser));
    } else if (setup.startsWith("setgid")) {
        QVERIFY(mkdirWith(world + "/team", 02777, 0, kTeamGroup));
        target = world + "/team/ann.zvn";
        QVERIFY(fileWith(target, kOldReading, setup == "setgid" ? 0640 : 0660, user,
                         setup == "setgid" ? group : kOtherGroup));
    } else if (inPlace) {
        QVERIFY(mkdirWith(world + "/locked", 0755, 0, 0));
        target = world + "/locked/ann.zvn";
        QVERIFY(
            fileWith(target, kOldReading, setup.endsWith("write-only") ? 0200 : 0644, user, group));
        if (setup.endsWith("write-only")) {
            options << "--size-limit"
                    << "20";
        } else if (setup.endsWith("too large")) {
            QVERIFY(::truncate(QFile::encodeName(target).constData(), 64 * 1024 * 1024 + 1) == 0);
        } else if (setup.endsWith("size limit")) {
            options << "--size-limit"
                    << "10";
        } else if (setup.endsWith("fails once")) {
            options << "--fail-writes"
                    << "once";
        } else if (setup.endsWith("fails always")) {
            options << "--fail-writes"
                    << "always";
        }
    } else if (signalled || setup == "leftovers") {
        target = world + "/ann.zvn";
        writeFile(target, kOldReading);
    } else if (setup == "name not UTF-8") {
        action = "open-argument";
        const QByteArray name = QFile::encodeName(world) + "/caf\xe9.zvn";
        QFile file;
        QVERIFY(file.open(::creat(name.constData(), 0644), QIODevice::WriteOnly,
                          QFileDevice::AutoCloseHandle));
        file.write(newReading());
        file.close();
        target = QString::fromLatin1(name.toHex());
    } else if (setup == "longest name" || setup == "name too long") {
        action = "open";
        target = world + "/long.zvn";
        const QByteArray longest = readingNamed(std::string(kMaxNameLength, 'a'));
        writeFile(target, setup == "longest name" ? longest : longest.left(1) + longest);
    }
    if (signalled) {
        // A reading takes two seconds to write; the new file waits five to take its place.
        options << (setup.endsWith("rename") ? QStringList{"--slow-rename", "5000"}
                                             : QStringList{"--slow-writes", "100"});
    }
    QStringList leftovers;
    if (setup == "leftovers") {
        const QString dead = QString::number(endedProcessId());
        const QString alive = QString::number(getpid());
        leftovers = {".zelvorin-" + dead + "-old", ".zelvorin-" + alive + "-running",
                     ".zelvorin-" + dead + "-young", "zelvorin-" + dead + "-not.ours",
                     "ann.zvn.Ab12Cd"};
        for (const QString& name : leftovers) {
            writeFile(world + "/" + name, "left over");
            QVERIFY(name.endsWith("young") || backdate(world + "/" + name, 3600));
        }
    }

    const auto before = snapshot(world);
    ChildProcess child(QStringList{action, target} + options,
                       childEnvironment(base.filePath("run"), base.filePath("config")));
    if (signalled) {
        const QString number = setup.section(' ', 1, 1).remove(',');
        const int signal = number == "SIGTERM"  ? SIGTERM
                           : number == "SIGHUP" ? SIGHUP
                           : number == "SIGINT" ? SIGINT
                                                : SIGKILL;
        if (!child.waitForLine(setup.endsWith("rename") ? "renaming" : "writing", 20000)) {
            QFAIL(qPrintable("the save did not begin: " + child.finish(0).report()));
        }
        QTest::qWait(300); // a few bytes into the new file
        child.signal(signal);
        const ChildRun run = child.finish(10000);
        QVERIFY2(run.finished && run.crashed, qPrintable(run.report())); // ended by the signal
        auto expected = before; // the old bytes, nothing left
        if (setup.endsWith("rename")) {
            expected["ann.zvn"] = newReading(); // the replacing takes a moment: it finishes first
        }
        QCOMPARE(describe(snapshot(world)), describe(expected));
        return;
    }
    const ChildRun run = child.finish(30000);
    QVERIFY2(run.finished && !run.crashed && run.exitCode == 0, qPrintable(run.report()));
    QStringList messages = run.messages;
    messages.removeIf([](const QString& text) { return text.startsWith("There is no printer"); });
    if (told.isEmpty()) {
        QVERIFY2(messages.isEmpty(), qPrintable(run.report()));
    } else {
        QVERIFY2(messages.size() == 1 && messages[0].contains(told), qPrintable(run.report()));
    }
    const auto after = snapshot(world);
    auto changed = after;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (changed.value(it.key()) == it.value()) {
            changed.remove(it.key());
        }
    }
    const auto statOf = [](const QString& path) {
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return info;
    };
    if (setup == "own link" || setup == "other link, open folder") {
        // The link is kept and the file it leads to holds the new reading.
        QCOMPARE(describe(changed), describe({{"home/profile", newReading()}}));
    } else if (setup == "own folder link") {
        QCOMPARE(describe(changed), describe({{"home/ann.zvn", newReading()}}));
    } else if (setup.startsWith("setgid")) {
        QCOMPARE(describe(changed), describe({{"team/ann.zvn", newReading()}}));
        const struct stat info = statOf(target);
        if (setup == "setgid") {
            QCOMPARE(info.st_gid, group);
            QCOMPARE(info.st_mode & 07777, mode_t(0640));
        } else {
            QCOMPARE(info.st_mode & 07777, mode_t(0600));
        }
    } else if (setup == "in place, fails always") {
        QCOMPARE(changed.keys(), QStringList{"locked/ann.zvn"});
    } else if (setup == "leftovers") {
        QCOMPARE(describe(changed), describe({{"ann.zvn", newReading()}}));
        auto removed = before;
        for (const QString& name : after.keys()) {
            removed.remove(name);
        }
        QCOMPARE(removed.keys(), QStringList());
    } else if (action.startsWith("open")) {
        QCOMPARE(line(run.lines, "window: "), told.isEmpty() ? "frmZelvorin" : "frmMain");
        if (setup == "longest name") {
            QCOMPARE(line(run.lines, "name length: "), QString::number(kMaxNameLength));
        } else if (told.isEmpty()) {
            QCOMPARE(line(run.lines, "name: "), QString("Ann"));
        }
        QCOMPARE(describe(after), describe(before));
    } else {
        QCOMPARE(describe(after), describe(before)); // refused: everything as it was
    }
}

// A print server that takes every connection and never answers: the press of Print comes back
// within the look-up's limit with the offer of a PDF file that says why, the window painting
// all the while, and so does the next press.
void FileSystemTest::printNeverWaitsOnAMutePrintServer() {
    QTemporaryDir base;
    QVERIFY(base.isValid());
    // The program's layout: this test as the program in bin/, the print module in lib/zelvorin/.
    const QString program = base.filePath("bin/file_system_test");
    const QString module =
        base.filePath("lib/zelvorin/" + QFileInfo(ZELVORIN_PRINT_MODULE).fileName());
    QVERIFY(QDir().mkpath(base.filePath("bin")) && QDir().mkpath(base.filePath("lib/zelvorin")));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    QVERIFY(QFile::copy(ZELVORIN_PRINT_MODULE, module));
    QVERIFY(QDir().mkpath(base.filePath("run")) && QDir().mkpath(base.filePath("client")) &&
            QDir().mkpath(base.filePath("home")));
    QFile::setPermissions(base.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QByteArray socketPath = QFile::encodeName(base.filePath("cups.sock"));
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(server >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    QVERIFY(size_t(socketPath.size()) < sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    QCOMPARE(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    QCOMPARE(::listen(server, 16), 0);
    std::atomic<bool> stop = false;
    std::thread mute([&] { // takes every connection, reads nothing, says nothing
        std::vector<int> taken;
        while (!stop) {
            pollfd waiting{server, POLLIN, 0};
            if (::poll(&waiting, 1, 50) == 1) {
                taken.push_back(::accept4(server, nullptr, nullptr, SOCK_CLOEXEC));
            }
        }
        for (const int fd : taken) {
            ::close(fd);
        }
    });
    auto end = qScopeGuard([&] {
        stop = true;
        mute.join();
        ::close(server);
    });

    QProcessEnvironment environment =
        childEnvironment(base.filePath("run"), base.filePath("config"));
    environment.insert("CUPS_SERVER", QString::fromLocal8Bit(socketPath));
    environment.insert("CUPS_SERVERROOT", base.filePath("client")); // no system client.conf
    environment.insert("HOME", base.filePath("home"));              // no lpoptions of the user's
    ChildProcess child({"print", QString()}, environment, program);
    const ChildRun run = child.finish(30000);
    QVERIFY2(run.finished, qPrintable("Print waited on the mute print server: " + run.report()));
    qInfo().noquote() << "the child said:" << run.lines.join(" | ");
    QVERIFY2(!run.crashed && run.exitCode == 0, qPrintable(run.report()));
    const QString offer =
        QStringLiteral(
            "There is no printer to print the report on: the print server did not answer within %1 "
            "seconds. / Do you want to save it as a PDF file instead?")
            .arg(kPrinterLookupLimitMs / 1000);
    QCOMPARE(run.messages, (QStringList{offer, offer}));
    int boxes = 0;
    for (const QString& said : run.lines) {
        if (!said.startsWith("box after ")) {
            continue;
        }
        ++boxes;
        const QStringList words = said.split(' ');
        QVERIFY2(words.size() == 6 && words[2].toInt() >= kPrinterLookupLimitMs - 100 &&
                     words[2].toInt() < kPrinterLookupLimitMs + 1500 && words[4].toInt() >= 10,
                 qPrintable(run.report())); // the limit kept, and the window painted all along
    }
    QCOMPARE(boxes, 2);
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
