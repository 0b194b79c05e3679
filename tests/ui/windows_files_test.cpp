// Saves and reads on Windows' own terms, against the real whole-file writer and reader on the
// disk that Windows (or Wine) gives: the ways a path may be spelled there (backslashes, drive
// letters, "\\?\", UNC, another case), and the faults only Windows has (a file another program
// holds open, read-only files, names kept for devices, characters and paths Windows refuses, a
// full drive). A refused save goes through the report window's Save, and its row checks the
// message box the user is shown; every row checks the folder afterwards, each file's bytes
// included. Beside them, whose a file is (ui/files/own_file.h) as Windows tells it.
//
// The full drive needs a small drive of its own: the test run by windows_files_full_drive.sh
// (root, which mounts a small tmpfs and gives it a drive letter in the Wine prefix) names it in
// ZELVORIN_SMALL_DRIVE; elsewhere that row is skipped and says why.
#include "ui/files/own_file.h"
#include "ui/files/whole_file.h"
#include "ui/windows/report_window.h"
#include "window_test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <windows.h>

using namespace zelvorin;
using namespace zelvorin::testing;

namespace {

const QByteArray kOldBytes = "the old reading\r\nkept whole\r\n";
const QByteArray kNewBytes = "the new reading\r\n";

void writeFixture(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every name in `folder` and below, with each file's bytes.
QMap<QString, QByteArray> contents(const QString& folder) {
    QMap<QString, QByteArray> found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        found.insert(QDir(folder).relativeFilePath(path),
                     it.fileInfo().isDir()            ? QByteArray("<folder>")
                     : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                      : QByteArray("<unreadable>"));
    }
    return found;
}

// A file opened as another program may open it: with share mode 0, no other open may read,
// write, rename or remove it until it is closed.
class HeldOpen {
public:
    explicit HeldOpen(const QString& path)
        : handle_(::CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(),
                                GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldOpen() { release(); }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void release() {
        if (held()) {
            ::CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
    }

private:
    HANDLE handle_;
};

bool setReadOnly(const QString& path, bool readOnly) {
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           ::SetFileAttributesW(name.c_str(), readOnly
                                                  ? attributes | FILE_ATTRIBUTE_READONLY
                                                  : attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
}

} // namespace

class WindowsFilesTest : public QObject {
    Q_OBJECT

private slots:
    void refusedSavesKeepEverything_data();
    void refusedSavesKeepEverything();
    void pathsSpelledWindowsWays_data();
    void pathsSpelledWindowsWays();
    void readsNeverWaitOnDevicesOrHeldFiles_data();
    void readsNeverWaitOnDevicesOrHeldFiles();
    void fullDriveKeepsTheOldFile();
    void longestPathIsSavedOver();
    void saveThroughALinkReplacesTheFileItNames();
    void ownPlainFilesAreTold_data();
    void ownPlainFilesAreTold();
};

// In every row the folder holds "reading.zvn" with the old bytes (or, where said, a folder of
// that name), and the report window saves a reading to `name` in that folder: the user is told
// why in the message box, and the folder is left as it was.
void WindowsFilesTest::refusedSavesKeepEverything_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fixture"); // plain, held open, read-only, folder
    QTest::addColumn<QString>("told");

    const QString refused = QStringLiteral("Windows does not take the name");
    const QString device = QStringLiteral("Windows keeps the name");
    QTest::newRow("held open by another program") << "reading.zvn"
                                                  << "held open"
                                                  << "\"reading.zvn\" is open in another program";
    QTest::newRow("held open, saved under another case") << "Reading.ZVN"
                                                         << "held open"
                                                         << "is open in another program";
    QTest::newRow("read-only") << "reading.zvn"
                               << "read-only"
                               << "\"reading.zvn\" is read-only, so it was left as it is.";
    QTest::newRow("folder in its place") << "reading.zvn"
                                         << "folder"
                                         << "\"reading.zvn\" is a folder.";
    QTest::newRow("NUL") << "NUL"
                         << "plain" << device;
    QTest::newRow("NUL with an extension") << "NUL.zvn"
                                           << "plain" << device;
    QTest::newRow("com1 in lower case") << "com1.zvn"
                                        << "plain" << device;
    QTest::newRow("CON") << "CON"
                         << "plain" << device;
    QTest::newRow("LPT9 with two extensions") << "LPT9.reading.zvn"
                                              << "plain" << device;
    QTest::newRow("AUX with a space before the dot") << "AUX .zvn"
                                                     << "plain" << device;
    QTest::newRow("a stream of the old file") << "reading.zvn:hidden"
                                              << "plain" << refused;
    QTest::newRow("less than") << "a<b.zvn"
                               << "plain" << refused;
    QTest::newRow("greater than") << "a>b.zvn"
                                  << "plain" << refused;
    QTest::newRow("question mark") << "what?.zvn"
                                   << "plain" << refused;
    QTest::newRow("star") << "*.zvn"
                          << "plain" << refused;
    QTest::newRow("bar") << "a|b.zvn"
                         << "plain" << refused;
    QTest::newRow("double quote") << "a\"b.zvn"
                                  << "plain" << refused;
    QTest::newRow("control character") << "a\tb.zvn"
                                       << "plain" << refused;
    QTest::newRow("ends in a dot") << "reading."
                                   << "plain"
                                   << "may not end in a dot or a space";
    QTest::newRow("ends in a space") << "reading.zvn "
                                     << "plain"
                                     << "may not end in a dot or a space";
    QTest::newRow("path past MAX_PATH") << QString(250, 'x') + ".zvn"
                                        << "plain"
                                        << "and Windows takes paths of at most 259.";
    QTest::newRow("missing folder") << "no such folder\\reading.zvn"
                                    << "plain"
                                    << "does not exist.";
}

void WindowsFilesTest::refusedSavesKeepEverything() {
    QFETCH(QString, name);
    QFETCH(QString, fixture);
    QFETCH(QString, told);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString old = dir.filePath(QStringLiteral("reading.zvn"));
    if (fixture == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("reading.zvn")));
        writeFixture(old + QStringLiteral("/inside"), kOldBytes);
    } else {
        writeFixture(old, kOldBytes);
    }
    const auto before = contents(dir.path());
    if (fixture == QLatin1String("read-only")) {
        QVERIFY(setReadOnly(old, true));
    }
    std::optional<HeldOpen> held;
    if (fixture == QLatin1String("held open")) {
        QVERIFY(held.emplace(old).held());
    }

    // The report window's Save, the file dialog answering with the path.
    const QString path = QDir::toNativeSeparators(dir.path()) + '\\' + name;
    Program program([&](FakeServices& services) { services.fileNames = {path}; });
    program.find(QStringLiteral("Ann"), QStringLiteral("March"), QStringLiteral("5"));
    {
        ReportWindow report(program.services, program.shell.reading());
        QTest::mouseClick(child<QPushButton>(&report, "cmdSave"), Qt::LeftButton);
    }

    held.reset();
    if (fixture == QLatin1String("read-only")) {
        QVERIFY(setReadOnly(old, false));
    }
    const QStringList shown = program.services.messageTexts();
    QCOMPARE(shown.size(), 1);
    const QString opening = QStringLiteral("The reading could not be saved as \"%1\".\r")
                                .arg(QFileInfo(path).fileName());
    QVERIFY2(shown[0].startsWith(opening) && shown[0].contains(told), qPrintable(shown[0]));
    QCOMPARE(program.services.messages[0].style, MessageStyle::Error);
    QCOMPARE(contents(dir.path()), before);
}

// Each spelling names "reading.zvn" in the test's folder, which holds the old bytes: the save
// replaces them whole, leaves nothing beside the file, and the file keeps its name.
void WindowsFilesTest::pathsSpelledWindowsWays_data() {
    QTest::addColumn<QString>("spelling");
    // %1 is the folder with backslashes, %2 the same with forward slashes.
    QTest::newRow("backslashes") << "%1\\reading.zvn";
    QTest::newRow("forward slashes") << "%2/reading.zvn";
    QTest::newRow("both, with . and ..") << "%2\\sub/..\\.\\reading.zvn";
    QTest::newRow("long-path prefix") << "\\\\?\\%1\\reading.zvn";
    QTest::newRow("lower-case drive letter") << "lower:%1\\reading.zvn";
    QTest::newRow("another case than the file's") << "%1\\READING.ZVN";
    QTest::newRow("relative to the current folder") << "current:reading.zvn";
    QTest::newRow("UNC, this machine's drive share") << "unc:%1\\reading.zvn";
}

void WindowsFilesTest::pathsSpelledWindowsWays() {
    QFETCH(QString, spelling);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString old = dir.filePath(QStringLiteral("reading.zvn"));
    writeFixture(old, kOldBytes);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString backslashed = QDir::toNativeSeparators(dir.path());
    QVERIFY2(backslashed.size() > 2 && backslashed[1] == ':', qPrintable(backslashed));

    QString path = spelling;
    const QString kind = spelling.section(':', 0, 0);
    if (kind == QLatin1String("lower")) {
        path = path.mid(6).arg(backslashed[0].toLower() + backslashed.mid(1));
    } else if (kind == QLatin1String("current")) {
        QVERIFY(QDir::setCurrent(dir.path()));
        path = path.mid(8);
    } else if (kind == QLatin1String("unc")) {
        // \\localhost\C$\... : the drive's administrative share, which Windows has and Wine may
        // not.
        const QString share =
            QStringLiteral("\\\\localhost\\") + backslashed[0] + '$' + backslashed.mid(2);
        if (!QFileInfo::exists(share + QStringLiteral("\\reading.zvn"))) {
            QSKIP("This system gives no \\\\localhost\\C$ share (Wine has none).");
        }
        path = path.mid(4).arg(share);
    } else {
        path.replace(QLatin1String("%1"), backslashed).replace(QLatin1String("%2"), dir.path());
    }

    const QString reason = writeWholeFile(path, kNewBytes);
    const auto bytes = readWholeFile(path, 1024);
    QDir::setCurrent(QDir::tempPath());
    QVERIFY2(reason.isEmpty(), qPrintable(path + QStringLiteral(": ") + reason));
    QCOMPARE(bytes, std::optional(kNewBytes));
    QMap<QString, QByteArray> expected{{QStringLiteral("reading.zvn"), kNewBytes},
                                       {QStringLiteral("sub"), "<folder>"}};
    QCOMPARE(contents(dir.path()), expected);
}

// A read opens nothing that would wait (a device, a file another program holds) and takes no
// more than it may; each returns nothing at once, and says whether nothing was there.
void WindowsFilesTest::readsNeverWaitOnDevicesOrHeldFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<bool>("missing");

    QTest::newRow("held open by another program") << "reading.zvn" << true << qint64(1024) << false;
    QTest::newRow("the console") << "CON" << false << qint64(1024) << false;
    QTest::newRow("a serial port, with an extension")
        << "COM1.zvn" << false << qint64(1024) << false;
    QTest::newRow("larger than allowed") << "reading.zvn" << false << qint64(8) << false;
    QTest::newRow("nothing there") << "none.zvn" << false << qint64(1024) << true;
}

void WindowsFilesTest::readsNeverWaitOnDevicesOrHeldFiles() {
    QFETCH(QString, name);
    QFETCH(bool, hold);
    QFETCH(qint64, maxBytes);
    QFETCH(bool, missing);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFixture(dir.filePath(QStringLiteral("reading.zvn")), kOldBytes);
    std::optional<HeldOpen> held;
    if (hold) {
        QVERIFY(held.emplace(dir.filePath(name)).held());
    }
    // A read that waited would hang the test until ctest's timeout; one that returns does so
    // well within a second.
    QElapsedTimer timer;
    timer.start();
    bool found = false;
    const auto bytes =
        readWholeFile(QDir::toNativeSeparators(dir.filePath(name)), maxBytes, &found);
    QVERIFY(!bytes);
    QCOMPARE(found, missing);
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

// A drive too small for the new bytes: the save says the disk is full, and the old file and the
// drive are as they were.
void WindowsFilesTest::fullDriveKeepsTheOldFile() {
    const QString drive = qEnvironmentVariable("ZELVORIN_SMALL_DRIVE");
    if (drive.isEmpty()) {
        QSKIP("No small drive given in ZELVORIN_SMALL_DRIVE: windows_files_full_drive.sh gives "
              "one, as root.");
    }
    const QString folder = drive + QStringLiteral("\\");
    const QString old = folder + QStringLiteral("reading.zvn");
    writeFixture(old, kOldBytes);
    // The rest of the drive filled, to a few bytes.
    {
        QFile filler(folder + QStringLiteral("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
    }
    const auto before = contents(folder);

    const QString reason = writeWholeFile(old, QByteArray(64 * 1024, 'n'));

    QCOMPARE(reason, QStringLiteral("The disk is full."));
    QCOMPARE(contents(folder), before);
}

// A path of 259 characters, the most Windows takes, is saved, and saved over: QSaveFile's new
// file beside it has a name seven characters longer, which Qt writes through "\\?\".
void WindowsFilesTest::longestPathIsSavedOver() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = QDir::toNativeSeparators(dir.path()) + '\\';
    const QString path = folder + QString(259 - folder.size() - 4, 'x') + QStringLiteral(".zvn");
    QCOMPARE(path.size(), 259);
    QCOMPARE(writeWholeFile(path, kOldBytes), QString());
    QCOMPARE(writeWholeFile(path, kNewBytes), QString());
    QCOMPARE(contents(dir.path()),
             (QMap<QString, QByteArray>{{QFileInfo(path).fileName(), kNewBytes}}));
}

// A link in the old file's place leads the save to the file it names, which gets the new bytes;
// the link stays a link (MoveFileEx alone would put the new file in the link's place).
void WindowsFilesTest::saveThroughALinkReplacesTheFileItNames() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = QDir::toNativeSeparators(dir.filePath(QStringLiteral("reading.zvn")));
    const QString link = QDir::toNativeSeparators(dir.filePath(QStringLiteral("link.zvn")));
    writeFixture(file, kOldBytes);
    if (!::CreateSymbolicLinkW(link.toStdWString().c_str(), file.toStdWString().c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        QSKIP(qPrintable(QStringLiteral("No link could be made here (error %1): Windows asks for "
                                        "a privilege or developer mode.")
                             .arg(::GetLastError())));
    }
    if (::GetFileAttributesW(link.toStdWString().c_str()) == INVALID_FILE_ATTRIBUTES) {
        QSKIP("The link was made, but the system cannot open it (as under Wine 8).");
    }
    QCOMPARE(writeWholeFile(link, kNewBytes), QString());
    QCOMPARE(readWholeFile(file, 1024), std::optional(kNewBytes));
    const DWORD attributes = ::GetFileAttributesW(link.toStdWString().c_str());
    QVERIFY(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT));
}

// Whose a file is, from its security descriptor: the test's own file is its own; a folder, a
// device and nothing at all are no plain files.
void WindowsFilesTest::ownPlainFilesAreTold_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("own");
    QTest::newRow("a file the test made") << "reading.zvn" << true;
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("a device's name") << "NUL" << false;
    QTest::newRow("nothing there") << "none.zvn" << false;
}

void WindowsFilesTest::ownPlainFilesAreTold() {
    QFETCH(QString, name);
    QFETCH(bool, own);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFixture(dir.filePath(QStringLiteral("reading.zvn")), kOldBytes);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QCOMPARE(isOwnPlainFile(QDir::toNativeSeparators(dir.filePath(name))), own);
}

QTEST_MAIN(WindowsFilesTest)
#include "windows_files_test.moc"
