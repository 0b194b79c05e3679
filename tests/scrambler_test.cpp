/*
 * Checks that ScrambleText is reversible by UnscrambleText for every byte value and keeps the
 * length. It also checks that it changes each byte of a sample word and never turns a single byte
 * from 32 to 255 into a lone CR or LF. It also repeats the Windows-1252 conversion rows against
 * the capitalised Utf8ToWindows1252 and Windows1252ToUtf8 from report/windows1252.h: exact bytes
 * and round trip for text the code page holds, and refusal for text it lacks or broken UTF-8.
 */
#include "report/scrambler.h"
#include "report/windows1252.h"

#include <QTest>

using namespace zelvorin;

class ScramblerTest : public QObject {
    Q_OBJECT

private slots:
    void everyByteSurvivesARoundTrip();
    void scrambledTextIsNotPlain();
    void printableCharactersNeverBecomeLineBreaks();
    void windows1252RoundTrip_data();
    void windows1252RoundTrip();
    void textsWindows1252CannotHoldAreRefused_data();
    void textsWindows1252CannotHoldAreRefused();
};

void ScramblerTest::everyByteSurvivesARoundTrip() {
    std::string all;
    // One string holding all 256 byte values in order, so a single round trip covers every code,
    // including zero and the bytes above 127.
    for (int code = 0; code < 256; ++code) {
        all += static_cast<char>(code);
    }
    const std::string scrambled = ScrambleText(all);
    QCOMPARE(scrambled.size(), all.size());
    QCOMPARE(UnscrambleText(scrambled), all);
    QCOMPARE(ScrambleText(""), std::string());
    QCOMPARE(UnscrambleText(""), std::string());
}

void ScramblerTest::scrambledTextIsNotPlain() {
    const std::string scrambled = ScrambleText("Duration");
    QCOMPARE(scrambled.size(), std::size_t{8});
    QVERIFY(scrambled.find("Duration") == std::string::npos);
    for (std::size_t i = 0; i < scrambled.size(); ++i) {
        // Compares position by position, so each of the 8 scrambled bytes must differ from the
        // byte at the same place in the plain word.
        QVERIFY(scrambled[i] != "Duration"[i]);
    }
}

void ScramblerTest::printableCharactersNeverBecomeLineBreaks() {
    // Starting at 32 leaves the control bytes unchecked. Each byte is scrambled on its own, and
    // the test makes no claim for longer strings.
    for (int code = 32; code < 256; ++code) {
        const std::string scrambled = ScrambleText(std::string(1, static_cast<char>(code)));
        QVERIFY2(scrambled != "\r" && scrambled != "\n", qPrintable(QString::number(code)));
    }
}

void ScramblerTest::windows1252RoundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain letters") << "Ann" << QByteArray("Ann");
    QTest::newRow("Zoë") << "Zoë" << QByteArray("Zo\xEB");
    QTest::newRow("Jürgen") << "Jürgen" << QByteArray("J\xFCrgen");
    QTest::newRow("ÿ at the top of the code page") << "ÿ" << QByteArray("\xFF");
    QTest::newRow("euro sign and quotes") << "€ “x”" << QByteArray("\x80 \x93x\x94");
    QTest::newRow("Œ and Ÿ") << "ŒŸ" << QByteArray("\x8C\x9F");
}

void ScramblerTest::windows1252RoundTrip() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const auto encoded = Utf8ToWindows1252(text.toStdString());
    QVERIFY(encoded);
    QCOMPARE(QByteArray::fromStdString(*encoded), bytes);
    QCOMPARE(QString::fromStdString(Windows1252ToUtf8(*encoded)), text);
}

void ScramblerTest::textsWindows1252CannotHoldAreRefused_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("Cyrillic") << QString("Иван").toUtf8();
    QTest::newRow("emoji") << QString("Ann 🙂").toUtf8();
    QTest::newRow("Polish ł") << QString("Łukasz").toUtf8();
    QTest::newRow("broken UTF-8") << QByteArray("Zo\xEB");
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF");
    QTest::newRow("cut sequence") << QByteArray("\xC3");
}

void ScramblerTest::textsWindows1252CannotHoldAreRefused() {
    QFETCH(QByteArray, utf8);
    QVERIFY(!Utf8ToWindows1252(utf8.toStdString()));
}

QTEST_GUILESS_MAIN(ScramblerTest)
#include "scrambler_test.moc"
