/*
 * Tests resolveSunSign, which takes a month name and a day as text and gives a sign name, or an
 * empty result when either text is outside its list. The boundary rows come from a table giving
 * the day each month's later sign begins, so each month yields two rows, one on each side of the
 * change. Further rows pin the year end and days a month does not have. The last rows list exact
 * spellings that must give no sign.
 */
#include "logic/signs/sun_sign.h"

#include <QTest>

using zelvorin::resolveSunSign;

class SunSignTest : public QObject {
    Q_OBJECT

private slots:
    void resolvesByThresholdDay_data();
    void resolvesByThresholdDay();
    void textsOutsideTheListsGiveNoSign_data();
    void textsOutsideTheListsGiveNoSign();
};

void SunSignTest::resolvesByThresholdDay_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("sign");

    // The last day of the earlier sign and the first of the later one, for every month.
    struct Turn {
        const char* month;
        int threshold;
        const char* earlier;
        const char* later;
    };
    // threshold is the first day of the later sign: "March" with 21 gives "20 March is Pisces" and
    // "21 March is Aries". January starts Aquarius on 20 and February starts Pisces on 19, while
    // every other month changes on 21.
    const Turn turns[] = {
        {"January", 20, "Capricorn", "Aquarius"},
        {"February", 19, "Aquarius", "Pisces"},
        {"March", 21, "Pisces", "Aries"},
        {"April", 21, "Aries", "Taurus"},
        {"May", 21, "Taurus", "Gemini"},
        {"June", 21, "Gemini", "Cancer"},
        {"July", 21, "Cancer", "Leo"},
        {"August", 21, "Leo", "Virgo"},
        {"September", 21, "Virgo", "Libra"},
        {"October", 21, "Libra", "Scorpio"},
        {"November", 21, "Scorpio", "Sagittarius"},
        {"December", 21, "Sagittarius", "Capricorn"},
    };
    for (const Turn& turn : turns) {
        const QString before = QString::number(turn.threshold - 1);
        const QString from = QString::number(turn.threshold);
        // The day text is made with QString::number, so it has no leading zero, which is the form
        // the resolver accepts.
        QTest::addRow("%s %s is %s", qPrintable(before), turn.month, turn.earlier)
            << turn.month << before << turn.earlier;
        QTest::addRow("%s %s is %s", qPrintable(from), turn.month, turn.later)
            << turn.month << from << turn.later;
    }

    // Both ends of the year fall in Capricorn, which spans the December and January rows.
    QTest::newRow("1 January is Capricorn") << "January"
                                            << "1"
                                            << "Capricorn";
    QTest::newRow("31 December is Capricorn") << "December"
                                              << "31"
                                              << "Capricorn";
    // Days a month does not have resolve like any other.
    QTest::newRow("29 February is Pisces") << "February"
                                           << "29"
                                           << "Pisces";
    QTest::newRow("30 February is Pisces") << "February"
                                           << "30"
                                           << "Pisces";
    QTest::newRow("31 February is Pisces") << "February"
                                           << "31"
                                           << "Pisces";
    // Such days are judged only against the month's threshold: 31 is past April's 21, so the
    // result is Taurus.
    QTest::newRow("31 April is Taurus") << "April"
                                        << "31"
                                        << "Taurus";
    QTest::newRow("31 June is Cancer") << "June"
                                       << "31"
                                       << "Cancer";
    QTest::newRow("31 September is Libra") << "September"
                                           << "31"
                                           << "Libra";
    QTest::newRow("31 November is Sagittarius") << "November"
                                                << "31"
                                                << "Sagittarius";
}

void SunSignTest::resolvesByThresholdDay() {
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QString, sign);
    const std::string m = month.toStdString();
    const std::string d = day.toStdString();
    // The result is copied into a std::string to build the QString for comparison.
    QCOMPARE(QString::fromStdString(std::string(resolveSunSign(m, d))), sign);
}

void SunSignTest::textsOutsideTheListsGiveNoSign_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");

    // Month names must be spelt in full with a capital and nothing around them. Days must be plain
    // digits from 1 to 31 with no leading zero, blank or sign.
    QTest::newRow("month in small letters") << "january"
                                            << "5";
    QTest::newRow("short month name") << "Jan"
                                      << "5";
    QTest::newRow("month with trailing blank") << "March "
                                               << "5";
    QTest::newRow("empty month") << ""
                                 << "5";
    QTest::newRow("day 0") << "March"
                           << "0";
    QTest::newRow("day 32") << "March"
                            << "32";
    QTest::newRow("day with leading zero") << "March"
                                           << "05";
    QTest::newRow("day with blank") << "March"
                                    << " 5";
    QTest::newRow("day with sign") << "March"
                                   << "+5";
    QTest::newRow("empty day") << "March"
                               << "";
    QTest::newRow("day of letters") << "March"
                                    << "x";
}

void SunSignTest::textsOutsideTheListsGiveNoSign() {
    QFETCH(QString, month);
    QFETCH(QString, day);
    const std::string m = month.toStdString();
    const std::string d = day.toStdString();
    // An empty result is how a text outside the lists is reported.
    QVERIFY(resolveSunSign(m, d).empty());
}

QTEST_GUILESS_MAIN(SunSignTest)
#include "sun_sign_test.moc"
