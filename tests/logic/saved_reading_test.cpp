/*
 * Tests the saved-reading file format: encodeSavedReading turns a reading into four scrambled
 * lines, decodeSavedReading parses them back, splitSavedReadingLines cuts raw bytes into lines,
 * and isSavableName judges a name on its own. Each test slot with a _data partner runs once for
 * every row that partner adds, and it fetches that row's columns by name. The local lines helper
 * builds file bytes from plain texts through scrambleText, so damaged-file rows stay readable and
 * any change to scrambling flows into them. The round trips run encoding and decoding back to
 * back, while the damaged inputs check only whether decoding gives a value.
 */
#include "logic/storage/saved_reading.h"
#include "logic/storage/scrambler.h"
#include "sample_readings.h"

#include <QTest>

using namespace zelvorin;

namespace {

// A file line by line as it would be written: each text scrambled, then its line break.
QByteArray lines(std::initializer_list<const char*> texts, const char* lineBreak = "\r\n") {
    QByteArray bytes;
    for (const char* text : texts) {
        // Scrambling happens before the break is appended, so the break itself stays plain; some
        // rows pass "\r" here to build files with CR-only breaks.
        bytes += QByteArray::fromStdString(scrambleText(text)) + lineBreak;
    }
    return bytes;
}

} // namespace

class SavedReadingTest : public QObject {
    Q_OBJECT

private slots:
    void writesFourScrambledLines();
    void roundTrip_data();
    void roundTrip();
    void refusesTextsTheFileCannotHold_data();
    void refusesTextsTheFileCannotHold();
    void splitsLinesLikeTheFileWasAlwaysRead_data();
    void splitsLinesLikeTheFileWasAlwaysRead();
    void rejectsDamagedFiles_data();
    void rejectsDamagedFiles();
};

void SavedReadingTest::writesFourScrambledLines() {
    using testing::kAnn;
    const auto bytes = encodeSavedReading({kAnn.name, kAnn.month, kAnn.day, kAnn.year});
    QVERIFY(bytes);
    // Both the length and the exact bytes are pinned to the sample file, so any change in
    // scrambling, field order or line breaks fails here.
    QCOMPARE(bytes->size(), std::size_t{21});
    QCOMPARE(QByteArray::fromStdString(*bytes), testing::kAnnFile);
}

void SavedReadingTest::roundTrip_data() {
    testing::addRoundTripRows();
}

void SavedReadingTest::roundTrip() {
    QFETCH(QString, name);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QString, year);
    // Text goes from the QString columns to UTF-8 through toStdString before it reaches the format
    // code.
    const SavedReading reading{name.toStdString(), month.toStdString(), day.toStdString(),
                               year.toStdString()};
    const auto bytes = encodeSavedReading(reading);
    QVERIFY(bytes);
    const auto back = decodeSavedReading(*bytes);
    QVERIFY(back);
    // The name is compared as a QString first so that a failure prints readable values; the struct
    // comparison after it then covers all four fields.
    QCOMPARE(QString::fromStdString(back->PersonName), name);
    QVERIFY(*back == reading);
}

void SavedReadingTest::refusesTextsTheFileCannotHold_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("month");
    QTest::addColumn<bool>("written");      // encodeSavedReading gives bytes
    QTest::addColumn<bool>("nameBoxTakes"); // isSavableName
    // Each row sets the writer against the name box: a tab, DEL or byte 0x81 is written and read
    // back yet refused by isSavableName, an empty name passes the box but is not written, and a
    // misspelt month stops only the writer, since the box looks at the name alone.
    QTest::newRow("Cyrillic") << "Иван"
                              << "March" << false << false;
    QTest::newRow("U+0006 scrambles to CR and splits the line") << "An\u0006n"
                                                                << "March" << false << false;
    QTest::newRow("tab reads back, but is a control character") << "An\tn"
                                                                << "March" << true << false;
    QTest::newRow("DEL") << "An\u007Fn"
                         << "March" << true << false;
    QTest::newRow("unassigned byte 0x81 (C1 control)") << "An\u0081n"
                                                       << "March" << true << false;
    QTest::newRow("euro sign and accents") << "€ Zoë"
                                           << "March" << true << true;
    QTest::newRow("empty name") << ""
                                << "March" << false << true;
    QTest::newRow("month outside the list") << "Ann"
                                            << "Marhc" << false << true;
}

void SavedReadingTest::refusesTextsTheFileCannotHold() {
    QFETCH(QString, name);
    QFETCH(QString, month);
    QFETCH(bool, written);
    QFETCH(bool, nameBoxTakes);
    // Day and year are fixed at valid values, so only the name and the month decide whether bytes
    // are produced.
    const auto bytes = encodeSavedReading({name.toStdString(), month.toStdString(), "5", "1990"});
    QCOMPARE(bytes.has_value(), written);
    // The round trip is checked only for rows that were written, since refused rows have nothing
    // to decode.
    if (bytes) {
        // Whatever is written reads back as the same reading.
        const auto back = decodeSavedReading(*bytes);
        QVERIFY(back);
        QCOMPARE(QString::fromStdString(back->PersonName), name);
    }
    QCOMPARE(isSavableName(name.toStdString()), nameBoxTakes);
}

void SavedReadingTest::splitsLinesLikeTheFileWasAlwaysRead_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // In every row the split gives five entries: CR LF or a lone CR ends a line, a lone LF stays
    // inside it, missing lines come back empty and anything after the fifth is dropped. For
    // example "a\nb\r\nc" gives "a\nb", "c" and three empty strings.
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\nc\r\nd\r\n")
                           << QStringList{"a", "b", "c", "d", ""};
    QTest::newRow("CR alone ends a line")
        << QByteArray("a\rb\rc\rd\r") << QStringList{"a", "b", "c", "d", ""};
    QTest::newRow("lone LF stays in the line")
        << QByteArray("a\nb\r\nc") << QStringList{"a\nb", "c", "", "", ""};
    QTest::newRow("last line without break")
        << QByteArray("a\r\nb") << QStringList{"a", "b", "", "", ""};
    QTest::newRow("fifth line read, sixth not")
        << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n") << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("empty lines") << QByteArray("\r\n\r\nx\r\n") << QStringList{"", "", "x", "", ""};
    QTest::newRow("empty file") << QByteArray() << QStringList{"", "", "", "", ""};
}

void SavedReadingTest::splitsLinesLikeTheFileWasAlwaysRead() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const auto split = splitSavedReadingLines(bytes.toStdString());
    QStringList got;
    for (const auto& line : split) {
        got << QString::fromStdString(line);
    }
    QCOMPARE(got, lines);
}

void SavedReadingTest::rejectsDamagedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("good file") << lines({"Ann", "March", "5", "1990"}) << true;
    QTest::newRow("CR only line breaks") << lines({"Ann", "March", "5", "1990"}, "\r") << true;
    // Four good lines followed by anything still decode, because only the first four are read, as
    // the sixth-line row of the split test shows.
    QTest::newRow("fifth line is ignored") << lines({"Ann", "March", "5", "1990", "extra"}) << true;
    QTest::newRow("no final line break")
        << lines({"Ann", "March", "5"}) + QByteArray::fromStdString(scrambleText("1990")) << true;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("fewer than four lines") << lines({"Ann", "March", "5"}) << false;
    QTest::newRow("empty name") << lines({"", "March", "5", "1990"}) << false;
    QTest::newRow("damaged month") << lines({"Ann", "Marhc", "5", "1990"}) << false;
    QTest::newRow("day 32") << lines({"Ann", "March", "32", "1990"}) << false;
    QTest::newRow("year 1899") << lines({"Ann", "March", "5", "1899"}) << false;
    // Readable text that was never scrambled is refused, which shows the lines are unscrambled
    // before their values are checked.
    QTest::newRow("plain text never scrambled")
        << QByteArray("Ann\r\nMarch\r\n5\r\n1990\r\n") << false;
    QTest::newRow("rich text") << QByteArray("{\\rtf1\\ansi\\deff0 {\\fonttbl}}\r\n") << false;
    // The length is given so that the bytes after the leading NUL are kept; a plain C string would
    // end at that NUL.
    QTest::newRow("binary") << QByteArray("\x00\xFF\x7F\x80\r\n\x01\x02", 9) << false;
    QByteArray huge = lines({"Ann", "March", "5", "1990"});
    // The four valid lines come first and the filler lands after them, where a fifth line would be
    // ignored, so this row is refused for its size alone. The total exceeds kMaxSavedReadingBytes
    // by the good file's length.
    huge += QByteArray(int(kMaxSavedReadingBytes), 'x');
    QTest::newRow("too large") << huge << false;
}

void SavedReadingTest::rejectsDamagedFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    // Only whether a reading comes back is checked, not what it contains.
    QCOMPARE(decodeSavedReading(bytes.toStdString()).has_value(), accepted);
}

QTEST_GUILESS_MAIN(SavedReadingTest)
#include "saved_reading_test.moc"
