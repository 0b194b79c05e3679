/*
 * Checks scrambleText and unscrambleText against each other. Every byte value survives a round
 * trip at the same length, a sample word changes at each position, and no byte from 32 up
 * scrambles to a lone CR or LF, the bytes saved files break their lines on.
 */
#include "logic/storage/scrambler.h"

#include <QTest>

using namespace zelvorin;

class ScramblerTest : public QObject {
    Q_OBJECT

private slots:
    void everyByteSurvivesARoundTrip();
    void scrambledTextIsNotPlain();
    void printableCharactersNeverBecomeLineBreaks();
};

void ScramblerTest::everyByteSurvivesARoundTrip() {
    std::string all;
    // All 256 byte values, NUL included, go into one string, so a single round trip covers each of
    // them.
    for (int code = 0; code < 256; ++code) {
        all += static_cast<char>(code);
    }
    const std::string scrambled = scrambleText(all);
    QCOMPARE(scrambled.size(), all.size());
    QCOMPARE(unscrambleText(scrambled), all);
    QCOMPARE(scrambleText(""), std::string());
    QCOMPARE(unscrambleText(""), std::string());
}

void ScramblerTest::scrambledTextIsNotPlain() {
    const std::string scrambled = scrambleText("Duration");
    QCOMPARE(scrambled.size(), std::size_t{8});
    QVERIFY(scrambled.find("Duration") == std::string::npos);
    for (std::size_t i = 0; i < scrambled.size(); ++i) {
        // Each position must differ, not just the word as a whole.
        QVERIFY(scrambled[i] != "Duration"[i]);
    }
}

void ScramblerTest::printableCharactersNeverBecomeLineBreaks() {
    // Codes below 32 are left out; the saved-reading test shows that byte 6 does scramble to CR.
    for (int code = 32; code < 256; ++code) {
        const std::string scrambled = scrambleText(std::string(1, static_cast<char>(code)));
        // The failure message names the code, so the byte that broke the rule is reported.
        QVERIFY2(scrambled != "\r" && scrambled != "\n", qPrintable(QString::number(code)));
    }
}

QTEST_GUILESS_MAIN(ScramblerTest)
#include "scrambler_test.moc"
