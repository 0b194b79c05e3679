// The session's Windows parts, against the real system (under Wine here): the settings in the
// registry as the program always kept them there, and the running copy's lock and hand-over.
#include "logic/storage/settings_store.h"
#include "ui/session/running_copy.h"
#include "ui/session/settings_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <optional>
#include <windows.h>

using namespace zelvorin;

namespace {

const QString kKeyRoot = QStringLiteral("Software\\VB and VBA Program Settings\\");

// A name of its own for each run, so that runs side by side share no key.
QString testApplicationName() {
    return QStringLiteral("zelvorin_test_%1").arg(GetCurrentProcessId());
}

// The raw REG_SZ text of a value, or nothing when it is missing or of another type.
std::optional<QString> registryString(const QString& key, const QString& name) {
    wchar_t text[256] = {};
    DWORD bytes = sizeof text;
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(key.utf16()),
                     reinterpret_cast<LPCWSTR>(name.utf16()), RRF_RT_ANY, &type, text,
                     &bytes) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return std::nullopt;
    }
    return QString::fromWCharArray(text);
}

// Sends the running copy's window what a start would, the path as given.
bool sendPath(const QString& path) {
    const HWND window = FindWindowExW(HWND_MESSAGE, nullptr, L"ZelvorinRunningCopy", nullptr);
    if (!window) {
        return false;
    }
    const std::wstring text = path.toStdWString();
    COPYDATASTRUCT data{};
    data.dwData = 1;
    data.cbData = DWORD(text.size() * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(text.data());
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                               SMTO_ABORTIFHUNG, 2000, &answer) != 0 &&
           answer == TRUE;
}

} // namespace

class WindowsSessionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void settingsAreRegistryStrings_data();
    void settingsAreRegistryStrings();
    void settingsReadWhatRegStored();
    void secondCopyHandsItsFileOver();
    void handedOverPathsMustBeLocalAndAbsolute_data();
    void handedOverPathsMustBeLocalAndAbsolute();
};

void WindowsSessionTest::initTestCase() {
    // The lock in a folder of the test's own, not a real copy's.
    QStandardPaths::setTestModeEnabled(true);
}

void WindowsSessionTest::cleanup() {
    RegDeleteTreeW(HKEY_CURRENT_USER,
                   reinterpret_cast<LPCWSTR>((kKeyRoot + testApplicationName()).utf16()));
}

void WindowsSessionTest::settingsAreRegistryStrings_data() {
    QTest::addColumn<QByteArray>("name");    // Windows-1252 bytes, as the program keeps them
    QTest::addColumn<QByteArray>("value");   // likewise
    QTest::addColumn<QString>("storedName"); // the registry's UTF-16 texts
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << QByteArray("Stamp") << QByteArray("12345") << "Stamp"
                           << "12345";
    QTest::newRow("beyond ASCII") << QByteArray("N\xe4me") << QByteArray("\x80\xe9\xff")
                                  << QString::fromUtf8("N\xc3\xa4me")
                                  << QString::fromUtf8("\xe2\x82\xac\xc3\xa9\xc3\xbf");
    // QSettings would write "@@x" and make keys of the slashes: the registry's own text is kept.
    QTest::newRow("an at sign first, slashes")
        << QByteArray("a/b\\c") << QByteArray("@x/y\\z") << "a/b\\c"
        << "@x/y\\z";
    QTest::newRow("bytes the code page leaves unassigned")
        << QByteArray("x") << QByteArray("\x81\x8d") << "x"
        << QString::fromUtf8("\xc2\x81\xc2\x8d");
    QTest::newRow("empty") << QByteArray("Empty") << QByteArray() << "Empty"
                           << "";
}

void WindowsSessionTest::settingsAreRegistryStrings() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QFETCH(QString, storedName);
    QFETCH(QString, stored);
    openSettingsFile(testApplicationName())
        ->setValue(kSettingsSection, name.toStdString(), value.toStdString());
    QCOMPARE(
        registryString(kKeyRoot + testApplicationName() + QStringLiteral("\\Settings"), storedName),
        std::optional<QString>(stored));
    // Another start reads it back, byte for byte.
    QCOMPARE(
        QByteArray::fromStdString(
            openSettingsFile(testApplicationName())->value(kSettingsSection, name.toStdString())),
        value);
}

void WindowsSessionTest::settingsReadWhatRegStored() {
    // What the system's own tool stores, as another program would have.
    const QString key =
        QStringLiteral("HKCU\\") + kKeyRoot + testApplicationName() + QStringLiteral("\\Settings");
    QProcess reg;
    reg.start(QStringLiteral("reg"),
              {QStringLiteral("add"), key, QStringLiteral("/v"), QString::fromUtf8("St\xc3\xa4mp"),
               QStringLiteral("/t"), QStringLiteral("REG_SZ"), QStringLiteral("/d"),
               QString::fromUtf8("7\xe2\x82\xac\xc3\xa9"), QStringLiteral("/f")});
    QVERIFY2(reg.waitForFinished(30000), "reg add did not end within 30 s");
    QCOMPARE(reg.exitCode(), 0);
    const auto settings = openSettingsFile(testApplicationName());
    QCOMPARE(QByteArray::fromStdString(settings->value(kSettingsSection, "St\xe4mp")),
             QByteArray("7\x80\xe9"));
    QCOMPARE(QByteArray::fromStdString(settings->value(kSettingsSection, "Missing")), QByteArray());
    // A value no Windows-1252 text can hold reads as empty, as a settings file's would.
    settings->setValue(kSettingsSection, "x", "y");
    const QString wide = QString::fromUtf8("\xe4\xb8\xad");
    RegSetKeyValueW(HKEY_CURRENT_USER,
                    reinterpret_cast<LPCWSTR>(
                        (kKeyRoot + testApplicationName() + QStringLiteral("\\Settings")).utf16()),
                    L"x", REG_SZ, wide.utf16(), DWORD((wide.size() + 1) * 2));
    QCOMPARE(QByteArray::fromStdString(settings->value(kSettingsSection, "x")), QByteArray());
}

void WindowsSessionTest::secondCopyHandsItsFileOver() {
    QStringList opened;
    int activated = 0;
    {
        RunningCopy first;
        QVERIFY(first.claim());
        QVERIFY(first.claim()); // still its own
        first.listen([&](const HandOver& handOver) { opened << handOver.path; },
                     [&] { ++activated; });
        RunningCopy second;
        QVERIFY(!second.claim());
        QVERIFY(second.handOver(QStringLiteral("C:/readings/Ann.zvn")));
        // Taken from the event loop, never inside the message.
        QVERIFY(opened.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(opened, QStringList{QStringLiteral("C:\\readings\\Ann.zvn")},
                                  2000);
        QCOMPARE(activated, 0);
    }
    // The lock goes with its copy, and a hand-over finds no one then.
    RunningCopy later;
    QVERIFY(later.claim());
    RunningCopy another;
    QVERIFY(!another.claim());
    QElapsedTimer waited;
    waited.start();
    QVERIFY(!another.handOver(QStringLiteral("C:/readings/Ann.zvn")));
    QVERIFY(waited.elapsed() >= kHandOverWaitMs - 100);
    QVERIFY(waited.elapsed() < kHandOverWaitMs + 2000);
}

void WindowsSessionTest::handedOverPathsMustBeLocalAndAbsolute_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a drive's") << "C:\\readings\\Ann.zvn" << true;
    QTest::newRow("a share's") << "\\\\server\\share\\Ann.zvn" << true;
    QTest::newRow("relative") << "Ann.zvn" << false;
    QTest::newRow("relative to a drive's folder") << "C:Ann.zvn" << false;
    QTest::newRow("a device") << "\\\\.\\COM1" << false;
    QTest::newRow("the long-path prefix") << "\\\\?\\C:\\Ann.zvn" << false;
    QTest::newRow("with a NUL") << QString("C:\\Ann.zvn") + QChar(0) + "x" << false;
    QTest::newRow("empty") << "" << false;
}

void WindowsSessionTest::handedOverPathsMustBeLocalAndAbsolute() {
    QFETCH(QString, path);
    QFETCH(bool, taken);
    RunningCopy copy;
    QVERIFY(copy.claim());
    std::optional<HandOver> got;
    copy.listen([&](const HandOver& handOver) { got = handOver; }, [] {});
    QVERIFY(sendPath(path));
    QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 2000);
    QCOMPARE(got->path, taken ? path : QString());
    QCOMPARE(got->refused, !taken);
}

QTEST_GUILESS_MAIN(WindowsSessionTest)
#include "windows_session_test.moc"
