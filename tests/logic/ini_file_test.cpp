// The settings file's text against QSettings, which wrote the settings of earlier versions: what
// it wrote reads back the same, what the program writes QSettings reads the same, and a file
// written by hand reads as QSettings reads it, or not at all. Beside the tables, files that
// QSettings writes from drawn keys and values (a fixed seed, so a failure repeats), against
// which the reading and the setting are compared both ways.
#include "logic/storage/ini_file.h"
#include "logic/storage/scrambler.h"
#include "logic/storage/windows1252.h"

#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace zelvorin;

namespace {

// Copies the bytes as they are, with no change of encoding, so UTF-8 stays UTF-8.
QByteArray bytesOf(const std::string& text) {
    return QByteArray::fromStdString(text);
}

// A view into the array's own storage: valid only while that QByteArray lives unchanged.
std::string_view view(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

} // namespace

// Each slot with a _data twin runs once per row the twin adds; the helpers go through real files
// in folder_, which is removed with the test object.
class IniFileTest : public QObject {
    Q_OBJECT

private slots:
    void valuesRoundTripWithQSettings_data();
    void valuesRoundTripWithQSettings();
    void readsHandWrittenFilesAsQSettingsDoes_data();
    void readsHandWrittenFilesAsQSettingsDoes();
    void setsOneEntryAndKeepsEveryOtherByte_data();
    void setsOneEntryAndKeepsEveryOtherByte();
    void drawnFilesAgreeWithQSettings();

private:
    QByteArray writeWithQSettings(const QString& key, const QString& value,
                                  const QByteArray& start = {});
    QVariant readWithQSettings(const QByteArray& file, const QString& key);
    QTemporaryDir folder_;
};

// Writes start as the file's first content, lets QSettings set the one key on top of it, and
// returns the whole file as QSettings left it.
QByteArray IniFileTest::writeWithQSettings(const QString& key, const QString& value,
                                           const QByteArray& start) {
    static int writes = 0;
    // A counter gives every call a fresh file, for the same reason as in readWithQSettings below.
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
    // A key QSettings cannot find gives an invalid QVariant, whose toString is empty.
    return QSettings(path, QSettings::IniFormat).value(key);
}

void IniFileTest::valuesRoundTripWithQSettings_data() {
    QTest::addColumn<QByteArray>("value"); // UTF-8, as the settings area stores it
    std::string every;
    // Bytes 1 to 255 only; NUL gets a row of its own below.
    for (int byte = 1; byte < 256; ++byte) {
        every += static_cast<char>(byte);
    }
    QTest::newRow("the stamp, scrambled") << bytesOf(scrambleText("2026-12-12"));
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("comma, semicolon and equals need quotes") << QByteArray("a,b;c=d");
    QTest::newRow("blanks at both ends") << QByteArray(" padded ");
    QTest::newRow("quote and backslash") << QByteArray("say \"hi\" \\ there");
    // The literal is split so a hex escape never runs into the digit after it: "\x011" in one
    // piece would be a single escape, while the row needs a control byte followed by the character
    // 1.
    QTest::newRow("controls, one before a hex digit") << QByteArray("\x01"
                                                                    "1\x1f"
                                                                    "f\t\r\n\a\b\f\v");
    // Octal \000 stops after three digits, so this is a, NUL, 1, b; the length 4 is given because
    // the NUL would otherwise end the string.
    QTest::newRow("NUL before a digit") << QByteArray("a\0001b", 4);
    QTest::newRow("leading @") << QByteArray("@Invalid()");
    QTest::newRow("leading @@") << QByteArray("@@twice");
    // Windows-1252 text is converted to UTF-8 first, since the value column holds UTF-8.
    QTest::newRow("Windows-1252 letters") << bytesOf(windows1252ToUtf8("J\xfcrgen \x80 \x9c"));
    QTest::newRow("every Windows-1252 byte") << bytesOf(windows1252ToUtf8(every));
    QTest::newRow("every byte, scrambled") << bytesOf(windows1252ToUtf8(scrambleText(every)));
}

// Either side writes, the other reads the same text; the entry is the line QSettings writes.
void IniFileTest::valuesRoundTripWithQSettings() {
    QFETCH(QByteArray, value);
    const QString text = QString::fromUtf8(value);
    // Two keys: the scrambled name the program uses, and one with a blank, a slash and non-ASCII
    // bytes.
    for (const std::string& key :
         {scrambleText("Duration"), std::string("a b/\xc3\xa9\xe2\x82\xac")}) {
        // QSettings takes the part before the first slash as the group, so the key goes into
        // [Settings], beside the [Other] section written first.
        const QString qtKey = "Settings/" + QString::fromStdString(key);
        const QByteArray byQt = writeWithQSettings(qtKey, text, "[Other]\nx=1\n");
        const auto read = iniValue(view(byQt), "Settings", key);
        QVERIFY2(read, byQt.constData());
        QCOMPARE(QByteArray::fromStdString(*read), value);
        // The line built from the program's own escaping must appear in the file QSettings wrote,
        // after a line end, so both escape the key and the value byte for byte alike.
        const std::string line = iniEscapedKey(key) + '=' + iniEscapedValue(view(value));
        // QSettings ends its lines as the platform does: CR LF on Windows.
        const QByteArray lineEnd = byQt.endsWith("\r\n") ? "\r\n" : "\n";
        QVERIFY2(byQt.contains('\n' + bytesOf(line) + lineEnd),
                 (bytesOf(line) + '\n' + byQt).constData());

        // The other way round: the program adds the entry to the same starting text, and QSettings
        // must read the value and still find Other/x.
        const QByteArray ours =
            bytesOf(withIniValue("[Other]\nx=1\n", "Settings", key, view(value)));
        QCOMPARE(readWithQSettings(ours, qtKey).toString(), text);
        QCOMPARE(readWithQSettings(ours, "Other/x").toString(), QString("1"));
    }
}

void IniFileTest::readsHandWrittenFilesAsQSettingsDoes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("read"); // false: read as no value, as the program never writes it
    QTest::newRow("plain") << QByteArray("[Settings]\nk=abc\n") << true;
    QTest::newRow("blanks around everything")
        << QByteArray("  [Settings]  \n  k  =  abc  \n") << true;
    // A semicolon at the start of a line comments it out.
    QTest::newRow("comment line") << QByteArray("[Settings]\n;k=abc\n") << false;
    QTest::newRow("hash is no comment") << QByteArray("[Settings]\n#k=abc\nk=a#b\n") << true;
    // QSettings stops the value at the semicolon, while the program reads no value from such a
    // line.
    QTest::newRow("semicolon ends the value") << QByteArray("[Settings]\nk=abc;def\n") << false;
    // Of repeated entries the last one counts, here two.
    QTest::newRow("later entry counts") << QByteArray("[Settings]\nk=one\nk=two\n") << true;
    QTest::newRow("section given twice")
        << QByteArray("[Settings]\nk=one\n[Other]\nk=x\n[Settings]\nk=two\n") << true;
    QTest::newRow("names are case-sensitive") << QByteArray("[settings]\nK=abc\n") << false;
    QTest::newRow("line continued") << QByteArray("[Settings]\nk=ab\\\ncd\n") << false;
    QTest::newRow("CR LF") << QByteArray("[Settings]\r\nk=abc\r\n") << true;
    QTest::newRow("CR alone") << QByteArray("[Settings]\rk=abc\r") << true;
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[Settings]\nk=abc\n") << true;
    // An unquoted comma makes QSettings read a list, which the program does not take as a value.
    QTest::newRow("a list") << QByteArray("[Settings]\nk=a, b\n") << false;
    QTest::newRow("quoted comma") << QByteArray("[Settings]\nk=\"a, b\" \n") << true;
    QTest::newRow("quotes across lines") << QByteArray("[Settings]\nk=\"a\nb\"\nj=1\n") << false;
    QTest::newRow("invalid") << QByteArray("[Settings]\nk=@Invalid()\n") << false;
    QTest::newRow("byte array") << QByteArray("[Settings]\nk=@ByteArray(xy)\n") << false;
    QTest::newRow("a rectangle") << QByteArray("[Settings]\nk=@Rect(1 2 3 4)\n") << false;
    QTest::newRow("unknown type") << QByteArray("[Settings]\nk=@Other(1)\n") << false;
    // A doubled @ reads as text starting with a single @.
    QTest::newRow("leading @@") << QByteArray("[Settings]\nk=@@x\n") << true;
    QTest::newRow("no equals sign") << QByteArray("[Settings]\nk\n") << false;
    QTest::newRow("escaped key") << QByteArray("[Setting%73]\n%6B=abc\n") << false;
    QTest::newRow("key in a subgroup") << QByteArray("[Settings]\nk\\x=abc\n") << false;
    QTest::newRow("General section") << QByteArray("[General]\nSettings\\k=abc\n") << false;
    QTest::newRow("equals in the value") << QByteArray("[Settings]\nk=a=b\n") << true;
    QTest::newRow("escapes") << QByteArray("[Settings]\nk=\\x41\\x3042 \\101\\q\\\"\n") << false;
    QTest::newRow("tabs") << QByteArray("[Settings]\nk=\tabc\t\n") << true;
    QTest::newRow("no section") << QByteArray("k=abc\n") << false;
    QTest::newRow("section not closed") << QByteArray("[Settings\nk=abc\n") << false;
    QTest::newRow("backslash at the end") << QByteArray("[Settings]\nk=abc\\") << false;
    QTest::newRow("text after the section") << QByteArray("[Settings] junk\nk=abc\n") << true;
    QTest::newRow("not UTF-8") << QByteArray("[Settings]\nk=a\xe9z\n") << true;
}

void IniFileTest::readsHandWrittenFilesAsQSettingsDoes() {
    QFETCH(QByteArray, file);
    QFETCH(bool, read);
    const QVariant qt = readWithQSettings(file, "Settings/k");
    const auto ours = iniValue(view(file), "Settings", "k");
    // QSettings on Windows ignores the case of names. The settings file is the one the program
    // keeps on Linux, where QSettings wrote it case for case, and it is read so everywhere.
    if (QByteArrayView(QTest::currentDataTag()) == "names are case-sensitive" && qt.isValid()) {
        QSKIP("QSettings ignores the case of names here");
    }
    // The row sets only whether the program reads a value; its text is compared with QSettings
    // only when there is one, so rows marked false do not need QSettings to find nothing.
    QCOMPARE(ours.has_value(), read);
    if (ours) {
        QCOMPARE(QString::fromUtf8(QByteArray::fromStdString(*ours)), qt.toString());
    }
}

void IniFileTest::setsOneEntryAndKeepsEveryOtherByte_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // An empty file gets the section and the entry, each line ended by a plain LF.
    QTest::newRow("no file") << QByteArray() << QByteArray("[Settings]\nk=9\n");
    // The missing line end after x=1 is added, and a blank line separates the new section from the
    // one before.
    QTest::newRow("another section, no line end")
        << QByteArray("; mine\n[Other]\nx=1")
        << QByteArray("; mine\n[Other]\nx=1\n\n[Settings]\nk=9\n");
    // The leading blank stays; the key, blanks, value and trailing comment after it become k=9,
    // and the CR LF ends stay.
    QTest::newRow("the entry's line replaced whole where it stands")
        << QByteArray("[Settings]\r\n a=1\r\n k = 7 ; old\r\nz=2\r\n")
        << QByteArray("[Settings]\r\n a=1\r\n k=9\r\nz=2\r\n");
    // The new entry goes straight under the [Settings] header, not into [Other] although that has
    // a k, and takes CR LF like the lines around it.
    QTest::newRow("added first in its section, with the section's line ends")
        << QByteArray("[Settings]\r\na=1\r\n; note\r\n\r\n[Other]\r\nk=1\r\n")
        << QByteArray("[Settings]\r\nk=9\r\na=1\r\n; note\r\n\r\n[Other]\r\nk=1\r\n");
    QTest::newRow("a section without a line end")
        << QByteArray("[Settings]") << QByteArray("[Settings]\nk=9\n");
    // With [Settings] given twice the later k is the one read, so only it changes.
    QTest::newRow("the entry that counts is replaced, the one it hides kept")
        << QByteArray("[Settings]\nk=1\n[Other]\n[Settings]\nk=2\n")
        << QByteArray("[Settings]\nk=1\n[Other]\n[Settings]\nk=9\n");
}

void IniFileTest::setsOneEntryAndKeepsEveryOtherByte() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QCOMPARE(bytesOf(withIniValue(view(before), "Settings", "k", "9")), after);
    // QSettings must also read each result as 9, beyond the bytes matching.
    QCOMPARE(readWithQSettings(after, "Settings/k").toString(), QString("9"));
}

// Files that QSettings writes, drawn: entries in the section and beside it, the key among
// them, values from every Windows-1252 character with the ones that need escapes drawn more
// often. The program reads what QSettings wrote; what the program sets, QSettings reads, and
// every other entry reads as before.
void IniFileTest::drawnFilesAgreeWithQSettings() {
    // A fixed seed draws the same files on every run, so a failing file repeats.
    QRandomGenerator draw(26);
    const std::string special = std::string("\0\x01\t\n\r\x1f \"\\;,=@()%/[]\x80\x9f\xe9\xff", 22);
    // Draws up to longest bytes, each with even odds from the special characters or from any byte,
    // then converts them from Windows-1252 to UTF-8, which can make the text longer: drawText(6)
    // gives 0 to 6 bytes before converting.
    const auto drawText = [&](int longest) {
        std::string text;
        for (int i = int(draw.bounded(longest + 1)); i > 0; --i) {
            text += draw.bounded(2) ? special[draw.bounded(int(special.size()))]
                                    : char(draw.bounded(256));
        }
        return windows1252ToUtf8(text);
    };
    const std::string key = windows1252ToUtf8(scrambleText("Duration"));
    const QString qtKey = "Settings/" + QString::fromStdString(key);
    for (int file = 0; file < 300; ++file) {
        const QString path = folder_.filePath(QStringLiteral("drawn%1.ini").arg(file));
        // The value each QSettings key should hold; a name drawn twice keeps its last value, as
        // the later setValue does.
        QMap<QString, QString> entries;
        {
            QSettings settings(path, QSettings::IniFormat);
            // Zero to four other entries, each in [Settings] or [Other]; the key itself is set
            // last, so it is always present with its drawn value.
            for (int i = int(draw.bounded(5)); i > 0; --i) {
                const QString name =
                    QString::fromStdString(draw.bounded(2) ? "Settings/" : "Other/") +
                    QString::fromStdString(drawText(6));
                entries[name] = QString::fromStdString(drawText(12));
                settings.setValue(name, entries[name]);
            }
            entries[qtKey] = QString::fromStdString(drawText(16));
            settings.setValue(qtKey, entries[qtKey]);
        }
        // The block above has ended, so QSettings has written the file out before it is read here.
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // The program must read the value QSettings set for the key, and the file is printed when
        // it does not.
        const auto read = iniValue(view(bytes), "Settings", key);
        QVERIFY2(read && QString::fromStdString(*read) == entries[qtKey], bytes.constData());

        // The program sets a new value, and entries is updated so that only the key's expected
        // value changes.
        const std::string value = drawText(16);
        const QByteArray set = bytesOf(withIniValue(view(bytes), "Settings", key, value));
        entries[qtKey] = QString::fromStdString(value);
        // A separate file under a new name, so QSettings reads it fresh rather than as an earlier
        // file.
        const QString setPath = folder_.filePath(QStringLiteral("set%1.ini").arg(file));
        QFile out(setPath);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(set) == set.size());
        out.close();
        QSettings settings(setPath, QSettings::IniFormat);
        // Every entry, in [Other] and in [Settings], must read back as before, and the key as its
        // new value.
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            QVERIFY2(settings.value(it.key()).toString() == it.value(), set.constData());
        }
    }
}

QTEST_GUILESS_MAIN(IniFileTest)
#include "ini_file_test.moc"
