/*
 * Writes one setting into an in-memory settings area and checks that it is stored under a
 * "Settings/" key where neither the key name nor the value can be read plainly. It also checks
 * that readSetting unscrambles the value back, and that an unset key reads as empty.
 */
#include "logic/storage/settings_store.h"
#include "memory_settings_area.h"

#include <QTest>

using namespace zelvorin;

class SettingsStoreTest : public QObject {
    Q_OBJECT

private slots:
    void settingsAreStoredScrambled();
};

void SettingsStoreTest::settingsAreStoredScrambled() {
    testing::MemorySettingsArea area;
    QCOMPARE(QString::fromStdString(readSetting(area, "Duration")), QString());
    writeSetting(area, "Duration", "2026-12-12");
    QCOMPARE(area.values.size(), std::size_t{1});
    // With exactly one entry stored, the first entry is the one just written.
    const auto& [key, value] = *area.values.begin();
    QVERIFY(key.starts_with("Settings/"));
    QVERIFY(key.find("Duration") == std::string::npos);
    QVERIFY(value.find("2026") == std::string::npos);
    QCOMPARE(QString::fromStdString(readSetting(area, "Duration")), QString("2026-12-12"));
}

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "settings_store_test.moc"
