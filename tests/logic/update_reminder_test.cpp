/*
 * Tests decideReminder, which compares a stored stamp with a given day and chooses an action, and
 * the stamp format it reads and writes. Stamps within fourteen days of today, before or after,
 * need nothing. Stamps fifteen or more days away ask first and then restamp. An empty or
 * unreadable stamp is restamped without asking. Today is a fixed constant, so the rows never
 * depend on the clock.
 */
#include "logic/site/update_reminder.h"

#include <QTest>

using namespace zelvorin;
using namespace std::chrono;

// Registers ReminderAction with Qt's metatype system so it can serve as a test data column and be
// fetched with QFETCH.
Q_DECLARE_METATYPE(zelvorin::ReminderAction)

namespace {

constexpr year_month_day kToday{year{2026}, December, day{12}};

// Offsets go through sys_days, so adding days carries across month and year ends before
// formatting.
std::string daysFromToday(int days) {
    return formatStamp(year_month_day{sys_days{kToday} + std::chrono::days{days}});
}

} // namespace

class UpdateReminderTest : public QObject {
    Q_OBJECT

private slots:
    void decidesByFourteenDaysBothWays_data();
    void decidesByFourteenDaysBothWays();
    void stampIsAnIsoDate();
};

void UpdateReminderTest::decidesByFourteenDaysBothWays_data() {
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<ReminderAction>("action");
    QTest::newRow("no stamp yet") << "" << ReminderAction::StampToday;
    QTest::newRow("stamped today")
        << QString::fromStdString(daysFromToday(0)) << ReminderAction::Nothing;
    // Fourteen days either way is the last day that needs nothing; fifteen already asks.
    QTest::newRow("14 days ago") << QString::fromStdString(daysFromToday(-14))
                                 << ReminderAction::Nothing;
    QTest::newRow("15 days ago") << QString::fromStdString(daysFromToday(-15))
                                 << ReminderAction::AskThenStamp;
    QTest::newRow("14 days ahead")
        << QString::fromStdString(daysFromToday(14)) << ReminderAction::Nothing;
    QTest::newRow("15 days ahead")
        << QString::fromStdString(daysFromToday(15)) << ReminderAction::AskThenStamp;
    QTest::newRow("years ago") << "1999-01-31" << ReminderAction::AskThenStamp;
    // A stamp that cannot be read is renewed quietly rather than silencing the reminder for good.
    QTest::newRow("locale short date") << "12/12/2026" << ReminderAction::StampToday;
    QTest::newRow("two-digit year") << "26-12-12" << ReminderAction::StampToday;
    QTest::newRow("not a date") << "soon" << ReminderAction::StampToday;
    // A date that does not exist counts as unreadable, like any malformed text.
    QTest::newRow("impossible date") << "2026-02-30" << ReminderAction::StampToday;
    QTest::newRow("signed field") << "2026-+1-12" << ReminderAction::StampToday;
}

void UpdateReminderTest::decidesByFourteenDaysBothWays() {
    QFETCH(QString, stamp);
    QFETCH(ReminderAction, action);
    QCOMPARE(decideReminder(stamp.toStdString(), kToday), action);
}

void UpdateReminderTest::stampIsAnIsoDate() {
    // Stamps are year-month-day with the month and day padded to two digits, and parseStamp reads
    // that form back.
    QCOMPARE(QString::fromStdString(formatStamp(kToday)), QString("2026-12-12"));
    QCOMPARE(QString::fromStdString(formatStamp(year_month_day{year{2027}, March, day{5}})),
             QString("2027-03-05"));
    QVERIFY(parseStamp("2027-03-05") == (year_month_day{year{2027}, March, day{5}}));
}

QTEST_GUILESS_MAIN(UpdateReminderTest)
#include "update_reminder_test.moc"
