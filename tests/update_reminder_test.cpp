/*
 * Checks the update reminder's pieces against a fixed date, 2026-12-12, so no result depends on
 * the clock. A table of stored stamps drives DecideReminder to one of three actions: stamp today,
 * do nothing, or ask and then stamp. FormatStamp and ParseStamp are checked to agree on a
 * year-month-day text. WriteSetting and ReadSetting are run over an in-memory SettingsArea, and
 * the test then looks at the raw key and value they leave behind.
 */
#include "web/settings_store.h"
#include "web/update_reminder.h"

#include <QTest>
#include <map>

using namespace zelvorin;
using namespace std::chrono;

Q_DECLARE_METATYPE(zelvorin::ReminderAction)

namespace {

constexpr year_month_day kToday{year{2026}, December, day{12}};

// Adding through sys_days lets the count cross months. For example, -15 gives 2026-11-27 and +15
// gives 2026-12-27.
std::string DaysFromToday(int days) {
    return FormatStamp(year_month_day{sys_days{kToday} + std::chrono::days{days}});
}

// Keeps each setting in one map under "section/name". A name never written reads back as an empty
// string.
class MemorySettings : public SettingsArea {
public:
    std::string Value(std::string_view section, std::string_view name) override {
        const auto it = values.find(std::string(section) + "/" + std::string(name));
        return it == values.end() ? std::string() : it->second;
    }
    void SetValue(std::string_view section, std::string_view name,
                  std::string_view value) override {
        values[std::string(section) + "/" + std::string(name)] = value;
    }
    // Public so that a test can inspect exactly what was stored.
    std::map<std::string, std::string> values;
};

} // namespace

class UpdateReminderTest : public QObject {
    Q_OBJECT

private slots:
    void decidesByFourteenDaysBothWays_data();
    void decidesByFourteenDaysBothWays();
    void stampIsAnIsoDate();
    void settingsAreStoredScrambled();
};

void UpdateReminderTest::decidesByFourteenDaysBothWays_data() {
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<ReminderAction>("action");
    // An empty stamp, meaning nothing stored yet, only sets today's date and doesn't ask.
    QTest::newRow("no stamp yet") << "" << ReminderAction::StampToday;
    QTest::newRow("stamped today")
        << QString::fromStdString(DaysFromToday(0)) << ReminderAction::Nothing;
    // 14 days is the last quiet day and 15 the first that asks, in the past and in the future
    // alike.
    QTest::newRow("14 days ago") << QString::fromStdString(DaysFromToday(-14))
                                 << ReminderAction::Nothing;
    QTest::newRow("15 days ago") << QString::fromStdString(DaysFromToday(-15))
                                 << ReminderAction::AskThenStamp;
    QTest::newRow("14 days ahead")
        << QString::fromStdString(DaysFromToday(14)) << ReminderAction::Nothing;
    QTest::newRow("15 days ahead")
        << QString::fromStdString(DaysFromToday(15)) << ReminderAction::AskThenStamp;
    QTest::newRow("years ago") << "1999-01-31" << ReminderAction::AskThenStamp;
    // A stamp that cannot be read is renewed quietly rather than silencing the reminder for good.
    QTest::newRow("locale short date") << "12/12/2026" << ReminderAction::StampToday;
    QTest::newRow("two-digit year") << "26-12-12" << ReminderAction::StampToday;
    QTest::newRow("not a date") << "soon" << ReminderAction::StampToday;
    // Matches the digit layout but is no calendar date.
    QTest::newRow("impossible date") << "2026-02-30" << ReminderAction::StampToday;
    // A sign inside a numeric field must not be read as a number.
    QTest::newRow("signed field") << "2026-+1-12" << ReminderAction::StampToday;
}

void UpdateReminderTest::decidesByFourteenDaysBothWays() {
    QFETCH(QString, stamp);
    QFETCH(ReminderAction, action);
    QCOMPARE(DecideReminder(stamp.toStdString(), kToday), action);
}

void UpdateReminderTest::stampIsAnIsoDate() {
    QCOMPARE(QString::fromStdString(FormatStamp(kToday)), QString("2026-12-12"));
    QCOMPARE(QString::fromStdString(FormatStamp(year_month_day{year{2027}, March, day{5}})),
             QString("2027-03-05"));
    // ParseStamp reads back exactly the date FormatStamp wrote.
    QVERIFY(ParseStamp("2027-03-05") == (year_month_day{year{2027}, March, day{5}}));
}

void UpdateReminderTest::settingsAreStoredScrambled() {
    MemorySettings area;
    // A setting never written reads as empty.
    QCOMPARE(QString::fromStdString(ReadSetting(area, "Duration")), QString());
    WriteSetting(area, "Duration", "2026-12-12");
    // One write leaves exactly one entry. Its key carries neither the setting's name nor, in its
    // value, the year in plain text, yet reading it returns the original.
    QCOMPARE(area.values.size(), std::size_t{1});
    const auto& [key, value] = *area.values.begin();
    QVERIFY(key.starts_with("Settings/"));
    QVERIFY(key.find("Duration") == std::string::npos);
    QVERIFY(value.find("2026") == std::string::npos);
    QCOMPARE(QString::fromStdString(ReadSetting(area, "Duration")), QString("2026-12-12"));
}

QTEST_GUILESS_MAIN(UpdateReminderTest)
#include "update_reminder_test.moc"
