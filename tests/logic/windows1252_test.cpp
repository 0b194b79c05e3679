/*
 * Checks both directions of the conversion between UTF-8 text and Windows-1252 bytes with Qt's
 * data-driven tests. A round-trip row must encode to exactly its bytes and decode back to its
 * text. A refusal row gives UTF-8 input, well formed or not, for which utf8ToWindows1252 must
 * return an empty result.
 */
#include "logic/storage/windows1252.h"

#include <QTest>

using namespace zelvorin;

// The boundary where the program's UTF-8 text becomes the Windows-1252 bytes of its files.
class Windows1252Test : public QObject {
    Q_OBJECT

private slots:
    void windows1252RoundTrip_data();
    void windows1252RoundTrip();
    void textsWindows1252CannotHoldAreRefused_data();
    void textsWindows1252CannotHoldAreRefused();
};

void Windows1252Test::windows1252RoundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain letters") << "Ann" << QByteArray("Ann");
    QTest::newRow("Zoë") << "Zoë" << QByteArray("Zo\xEB");
    QTest::newRow("Jürgen") << "Jürgen" << QByteArray("J\xFCrgen");
    QTest::newRow("ÿ at the top of the code page") << "ÿ" << QByteArray("\xFF");
    QTest::newRow("euro sign and quotes") << "€ “x”" << QByteArray("\x80 \x93x\x94");
    QTest::newRow("Œ and Ÿ") << "ŒŸ" << QByteArray("\x8C\x9F");
}

void Windows1252Test::windows1252RoundTrip() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const auto encoded = utf8ToWindows1252(text.toStdString());
    QVERIFY(encoded);
    QCOMPARE(QByteArray::fromStdString(*encoded), bytes);
    QCOMPARE(QString::fromStdString(windows1252ToUtf8(*encoded)), text);
}

void Windows1252Test::textsWindows1252CannotHoldAreRefused_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("Cyrillic") << QString("Иван").toUtf8();
    QTest::newRow("emoji") << QString("Ann 🙂").toUtf8();
    QTest::newRow("Polish ł") << QString("Łukasz").toUtf8();
    // These are the same bytes that are the correct Windows-1252 encoding of Zoë above. Read as
    // UTF-8, the lone 0xEB lead byte has no continuation bytes, so the encoder must reject them
    // rather than pass them through.
    QTest::newRow("broken UTF-8") << QByteArray("Zo\xEB");
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF");
    QTest::newRow("cut sequence") << QByteArray("\xC3");
}

void Windows1252Test::textsWindows1252CannotHoldAreRefused() {
    QFETCH(QByteArray, utf8);
    QVERIFY(!utf8ToWindows1252(utf8.toStdString()));
}

QTEST_GUILESS_MAIN(Windows1252Test)
#include "windows1252_test.moc"
