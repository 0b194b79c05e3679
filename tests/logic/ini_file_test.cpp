// The settings file's text against QSettings, which wrote the settings of earlier versions: what
// it wrote reads back the same, what the program writes QSettings reads the same, and a file
// written by hand reads as QSettings reads it.
#include "logic/storage/ini_file.h"
#include "logic/storage/scrambler.h"
#include "logic/storage/windows1252.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace zelvorin;

namespace {

QByteArray bytesOf(const std::string& text) {
    return QByteArray::fromStdString(text);
}

std::string_view view(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

} // namespace

class IniFileTest : public QObject {
    Q_OBJECT

private slots:
    void valuesRoundTripWithQSettings_data();
    void valuesRoundTripWithQSettings();
    void readsHandWrittenFilesAsQSettingsDoes_data();
    void readsHandWrittenFilesAsQSettingsDoes();
    void setsOneEntryAndKeepsEveryOtherByte_data();
    void setsOneEntryAndKeepsEveryOtherByte();

private:
    QByteArray writeWithQSettings(const QString& key, const QString& value,
                                  const QByteArray& start = {});
    QVariant readWithQSettings(const QByteArray& file, const QString& key);
    QTemporaryDir folder_;
};

QByteArray IniFileTest::writeWithQSettings(const QString& key, const QString& value,
                                           const QByteArray& start) {
    static int writes = 0;
    const QString path = folder_.filePath(QStringLiteral("written%1.ini").arg(++writes));
    QFile::remove(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(start);
        file.close();
    }
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(key, value);
    }
    QFile written(path);
    written.open(QIODevice::ReadOnly);
    return written.readAll();
}

QVariant IniFileTest::readWithQSettings(const QByteArray& bytes, const QString& key) {
    // A name of its own each time: QSettings keeps what it read of a file, and may take a
    // file of the same size and time for the same.
    static int reads = 0;
    const QString path = folder_.filePath(QStringLiteral("read%1.ini").arg(++reads));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    file.close();
    return QSettings(path, QSettings::IniFormat).value(key);
}

void IniFileTest::valuesRoundTripWithQSettings_data() {
    QTest::addColumn<QByteArray>("value"); // UTF-8, as the settings area stores it
    std::string every;
    for (int byte = 1; byte < 256; ++byte) {
        every += static_cast<char>(byte);
    }
    QTest::newRow("the stamp, scrambled") << bytesOf(scrambleText("2026-12-12"));
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("comma, semicolon and equals need quotes") << QByteArray("a,b;c=d");
    QTest::newRow("blanks at both ends") << QByteArray(" padded ");
    QTest::newRow("quote and backslash") << QByteArray("say \"hi\" \\ there");
    QTest::newRow("controls, one before a hex digit") << QByteArray("\x01"
                                                                    "1\x1f"
                                                                    "f\t\r\n\a\b\f\v");
    QTest::newRow("NUL before a digit") << QByteArray("a\0001b", 4);
    QTest::newRow("leading @") << QByteArray("@Invalid()");
    QTest::newRow("leading @@") << QByteArray("@@twice");
    QTest::newRow("Windows-1252 letters") << bytesOf(windows1252ToUtf8("J\xfcrgen \x80 \x9c"));
    QTest::newRow("every Windows-1252 byte") << bytesOf(windows1252ToUtf8(every));
    QTest::newRow("every byte, scrambled") << bytesOf(windows1252ToUtf8(scrambleText(every)));
}

// Either side writes, the other reads the same text; the entry is the line QSettings writes.
void IniFileTest::valuesRoundTripWithQSettings() {
    QFETCH(QByteArray, value);
    const QString text = QString::fromUtf8(value);
    for (const std::string& key :
         {scrambleText("Duration"), std::string("a b/\xc3\xa9\xe2\x82\xac")}) {
        const QString qtKey = "Settings/" + QString::fromStdString(key);
        const QByteArray byQt = writeWithQSettings(qtKey, text, "[Other]\nx=1\n");
        const auto read = iniValue(view(byQt), "Settings", key);
        QVERIFY2(read, byQt.constData());
        QCOMPARE(QByteArray::fromStdString(*read), value);
        const std::string line = iniEscapedKey(key) + '=' + iniEscapedValue(view(value));
        // QSettings ends its lines as the platform does: CR LF on Windows.
        const QByteArray lineEnd = byQt.endsWith("\r\n") ? "\r\n" : "\n";
        QVERIFY2(byQt.contains('\n' + bytesOf(line) + lineEnd),
                 (bytesOf(line) + '\n' + byQt).constData());

        const QByteArray ours =
            bytesOf(withIniValue("[Other]\nx=1\n", "Settings", key, view(value)));
        QCOMPARE(readWithQSettings(ours, qtKey).toString(), text);
        QCOMPARE(readWithQSettings(ours, "Other/x").toString(), QString("1"));
    }
}

void IniFileTest::readsHandWrittenFilesAsQSettingsDoes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("plain") << QByteArray("[Settings]\nk=abc\n");
    QTest::newRow("blanks around everything") << QByteArray("  [Settings]  \n  k  =  abc  \n");
    QTest::newRow("comment line") << QByteArray("[Settings]\n;k=abc\n");
    QTest::newRow("hash is no comment") << QByteArray("[Settings]\n#k=abc\nk=a#b\n");
    QTest::newRow("semicolon ends the value") << QByteArray("[Settings]\nk=abc;def\n");
    QTest::newRow("later entry counts") << QByteArray("[Settings]\nk=one\nk=two\n");
    QTest::newRow("section given twice")
        << QByteArray("[Settings]\nk=one\n[Other]\nk=x\n[Settings]\nk=two\n");
    QTest::newRow("names are case-sensitive") << QByteArray("[settings]\nK=abc\n");
    QTest::newRow("line continued") << QByteArray("[Settings]\nk=ab\\\ncd\n");
    QTest::newRow("CR LF") << QByteArray("[Settings]\r\nk=abc\r\n");
    QTest::newRow("CR alone") << QByteArray("[Settings]\rk=abc\r");
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[Settings]\nk=abc\n");
    QTest::newRow("a list") << QByteArray("[Settings]\nk=a, b\n");
    QTest::newRow("quoted comma") << QByteArray("[Settings]\nk=\"a, b\" \n");
    QTest::newRow("quotes across lines") << QByteArray("[Settings]\nk=\"a\nb\"\nj=1\n");
    QTest::newRow("invalid") << QByteArray("[Settings]\nk=@Invalid()\n");
    QTest::newRow("byte array") << QByteArray("[Settings]\nk=@ByteArray(xy)\n");
    QTest::newRow("a rectangle") << QByteArray("[Settings]\nk=@Rect(1 2 3 4)\n");
    QTest::newRow("unknown type") << QByteArray("[Settings]\nk=@Other(1)\n");
    QTest::newRow("leading @@") << QByteArray("[Settings]\nk=@@x\n");
    QTest::newRow("no equals sign") << QByteArray("[Settings]\nk\n");
    QTest::newRow("escaped key") << QByteArray("[Setting%73]\n%6B=abc\n");
    QTest::newRow("key in a subgroup") << QByteArray("[Settings]\nk\\x=abc\n");
    QTest::newRow("General section") << QByteArray("[General]\nSettings\\k=abc\n");
    QTest::newRow("equals in the value") << QByteArray("[Settings]\nk=a=b\n");
    QTest::newRow("escapes") << QByteArray("[Settings]\nk=\\x41\\x3042 \\101\\q\\\"\n");
    QTest::newRow("tabs") << QByteArray("[Settings]\nk=\tabc\t\n");
    QTest::newRow("no section") << QByteArray("k=abc\n");
    QTest::newRow("section not closed") << QByteArray("[Settings\nk=abc\n");
    QTest::newRow("backslash at the end") << QByteArray("[Settings]\nk=abc\\");
    QTest::newRow("text after the section") << QByteArray("[Settings] junk\nk=abc\n");
    QTest::newRow("not UTF-8") << QByteArray("[Settings]\nk=a\xe9z\n");
}

void IniFileTest::readsHandWrittenFilesAsQSettingsDoes() {
    QFETCH(QByteArray, file);
    const QVariant qt = readWithQSettings(file, "Settings/k");
    const auto ours = iniValue(view(file), "Settings", "k");
    // QSettings on Windows ignores the case of names. The settings file is the one the program
    // keeps on Linux, where QSettings wrote it case for case, and it is read so everywhere.
    if (QByteArrayView(QTest::currentDataTag()) == "names are case-sensitive" && qt.isValid()) {
        QSKIP("QSettings ignores the case of names here");
    }
    QCOMPARE(ours.has_value(), qt.isValid() || file.contains("@Invalid()"));
    if (ours) {
        QCOMPARE(QString::fromUtf8(QByteArray::fromStdString(*ours)), qt.toString());
    }
}

void IniFileTest::setsOneEntryAndKeepsEveryOtherByte_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("no file") << QByteArray() << QByteArray("[Settings]\nk=9\n");
    QTest::newRow("another section, no line end")
        << QByteArray("; mine\n[Other]\nx=1")
        << QByteArray("; mine\n[Other]\nx=1\n\n[Settings]\nk=9\n");
    QTest::newRow("the entry replaced where it stands")
        << QByteArray("[Settings]\r\n a=1\r\n k = 7 ; old\r\nz=2\r\n")
        << QByteArray("[Settings]\r\n a=1\r\n k=9; old\r\nz=2\r\n");
    QTest::newRow("added at the end of its section")
        << QByteArray("[Settings]\na=1\n; note\n\n[Other]\nk=1\n")
        << QByteArray("[Settings]\na=1\nk=9\n; note\n\n[Other]\nk=1\n");
    QTest::newRow("a quote left open swallows what follows: the entry alone")
        << QByteArray("[Other]\nx=\"open\n") << QByteArray("[Settings]\nk=9\n");
    QTest::newRow("an entry it hid goes")
        << QByteArray("[Settings]\nk=1\n[Other]\n[Settings]\nk=2\n")
        << QByteArray("[Settings]\n[Other]\n[Settings]\nk=9\n");
}

void IniFileTest::setsOneEntryAndKeepsEveryOtherByte() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QCOMPARE(bytesOf(withIniValue(view(before), "Settings", "k", "9")), after);
    QCOMPARE(readWithQSettings(after, "Settings/k").toString(), QString("9"));
}

QTEST_GUILESS_MAIN(IniFileTest)
#include "ini_file_test.moc"
