#include "logic/signs/sign_catalogue.h"
#include "logic/storage/windows1252.h"

#include <QTest>

using namespace zelvorin;

namespace {

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

class SignCatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void rowsHoldTheirShortFields_data();
    void rowsHoldTheirShortFields();
    void longTextsHaveTheirForm_data();
    void longTextsHaveTheirForm();
    void findMatchesWholeNameOnly_data();
    void findMatchesWholeNameOnly();
    void copyReplacesEveryAttributeAndKeepsTheInputs();
};

void SignCatalogueTest::rowsHoldTheirShortFields_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("planet");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("compatibility");
    QTest::addColumn<QString>("stone");
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QString>("travelKind");

    QTest::newRow("Aries") << 0 << "Aries"
                           << "Fire"
                           << "Mars"
                           << "9"
                           << "Red"
                           << "Tuesday"
                           << "Leo && Sagittarius"
                           << "Diamond"
                           << "Cardinal"
                           << "Adventure Trips\r\nSafari Trips";
    QTest::newRow("Taurus") << 1 << "Taurus"
                            << "Earth"
                            << "Venus"
                            << "6"
                            << "Green"
                            << "Friday"
                            << "Capricorn && Virgo"
                            << "Emerald"
                            << "Fixed"
                            << "Cultural Trips\r\nStylish and Happening Spots";
    QTest::newRow("Gemini") << 2 << "Gemini"
                            << "Air"
                            << "Mercury"
                            << "5"
                            << "Yellow"
                            << "Wednesday"
                            << "Aquarius && Libra"
                            << "Agate"
                            << "Mutable"
                            << "Cultural Trips\r\nTrendy and Unknown Locations";
    QTest::newRow("Cancer") << 3 << "Cancer"
                            << "Water"
                            << "The Moon"
                            << "2"
                            << "Silver"
                            << "Monday"
                            << "Pisces && Scorpio"
                            << "Pearl"
                            << "Cardinal"
                            << "Patriotic Trips\r\nBoating Trips";
    QTest::newRow("Leo") << 4 << "Leo"
                         << "Fire"
                         << "The Sun"
                         << "8 && 9"
                         << "Gold"
                         << "Sunday"
                         << "Aries && Sagittarius"
                         << "Ruby"
                         << "Fixed"
                         << "Luxurious Trips\r\nStylish and Happening Spots";
    QTest::newRow("Virgo") << 5 << "Virgo"
                           << "Earth"
                           << "Mercury"
                           << "3 && 5"
                           << "Blue"
                           << "Wednesday"
                           << "Capricorn && Taurus"
                           << "Sapphire"
                           << "Mutable"
                           << "Cultural Trips\r\nEcological Tours";
    QTest::newRow("Libra") << 6 << "Libra"
                           << "Air"
                           << "Venus"
                           << "6 && 9"
                           << "Blue"
                           << "Friday"
                           << "Aquarius && Gemini"
                           << "Opal"
                           << "Cardinal"
                           << "Beach Vacations\r\nShopping Trips";
    QTest::newRow("Scorpio") << 7 << "Scorpio"
                             << "Water"
                             << "Pluto and Mars"
                             << "2 && 4"
                             << "Burgundy and Black"
                             << "Tuesday"
                             << "Cancer && Pisces"
                             << "Topaz"
                             << "Fixed"
                             << "Adventure Trips\r\nExotic Vacations\r\nEcological Tours";
    QTest::newRow("Sagittarius")
        << 8 << "Sagittarius"
        << "Fire"
        << "Jupiter"
        << "5 && 7"
        << "Purple"
        << "Thursday"
        << "Aries && Leo"
        << "Turquoise"
        << "Mutable"
        << "Mountain Adventure Trips\r\nDeep Sea Fishing\r\nCross Country Backpack Trips";
    QTest::newRow("Capricorn")
        << 9 << "Capricorn"
        << "Earth"
        << "Saturn"
        << "8 && 2"
        << "Brown"
        << "Saturday"
        << "Taurus && Virgo"
        << "Garnet"
        << "Cardinal"
        << "Educational Trips\r\nLuxurious Trips\r\nPopular Tourist Locations";
    QTest::newRow("Aquarius") << 10 << "Aquarius"
                              << "Air"
                              << "Uranus and Saturn"
                              << "1 && 7"
                              << "Violet"
                              << "Wednesday"
                              << "Gemini && Libra"
                              << "Amethyst"
                              << "Fixed"
                              << "Ecological Trips\r\nSporting Trips";
    QTest::newRow("Pisces") << 11 << "Pisces"
                            << "Water"
                            << "Neptune and Jupiter"
                            << "2 && 6"
                            << "Sea green"
                            << "Friday"
                            << "Cancer && Scorpio"
                            << "Aquamarine"
                            << "Mutable"
                            << "Mountain trips\r\nWater Sports";
}

void SignCatalogueTest::rowsHoldTheirShortFields() {
    QFETCH(int, index);
    const SignRecord& row = SignCatalogue::rows().at(static_cast<std::size_t>(index));
    QCOMPARE(Q(row.SignName), QString(QTest::currentDataTag()));
    QTEST(Q(row.SignName), "name");
    QTEST(Q(row.Element), "element");
    QTEST(Q(row.RulingPlanet), "planet");
    QTEST(Q(row.LuckyNumber), "number");
    QTEST(Q(row.LuckyColor), "color");
    QTEST(Q(row.LuckyDay), "day");
    QTEST(Q(row.Compatibility), "compatibility");
    QTEST(Q(row.BirthStone), "stone");
    QTEST(Q(row.Quality), "quality");
    QTEST(Q(row.TravelKind), "travelKind");
}

void SignCatalogueTest::longTextsHaveTheirForm_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("positive");
    QTest::addColumn<int>("negative");
    QTest::addColumn<int>("famousNames");
    QTest::addColumn<int>("travel");

    const struct {
        const char* sign;
        int positive, negative, famousNames, travel;
    } rows[] = {
        {"Aries", 727, 604, 5, 516},       {"Taurus", 755, 405, 5, 514},
        {"Gemini", 745, 526, 5, 643},      {"Cancer", 866, 572, 5, 517},
        {"Leo", 1000, 646, 6, 568},        {"Virgo", 513, 331, 5, 681},
        {"Libra", 717, 366, 5, 827},       {"Scorpio", 702, 506, 5, 570},
        {"Sagittarius", 874, 378, 7, 759}, {"Capricorn", 732, 549, 7, 613},
        {"Aquarius", 754, 655, 5, 623},    {"Pisces", 681, 415, 5, 424},
    };
    int index = 0;
    for (const auto& row : rows) {
        QTest::newRow(row.sign) << index++ << row.positive << row.negative << row.famousNames
                                << row.travel;
    }
}

// The long texts are ours; they keep the form and about the length the windows are laid out for.
void SignCatalogueTest::longTextsHaveTheirForm() {
    QFETCH(int, index);
    QFETCH(int, positive);
    QFETCH(int, negative);
    QFETCH(int, famousNames);
    QFETCH(int, travel);
    const SignRecord& row = SignCatalogue::rows().at(static_cast<std::size_t>(index));

    const auto near = [](std::string_view text, int target) {
        const QString q = Q(text);
        return q.size() >= target * 9 / 10 && q.size() <= target * 11 / 10;
    };
    QVERIFY2(near(row.PositiveTraits, positive), row.PositiveTraits.data());
    QVERIFY2(near(row.NegativeTraits, negative), row.NegativeTraits.data());
    QVERIFY2(near(row.TravelProfile, travel), row.TravelProfile.data());
    QCOMPARE(Q(row.FamousPersons).split(", ").size(), famousNames);

    for (std::string_view text : {row.PositiveTraits, row.NegativeTraits, row.FamousPersons}) {
        QVERIFY(text.find_first_of("\r\n") == std::string_view::npos);
        QVERIFY(fitsWindows1252(text));
    }
    if (row.SignName == "Leo") {
        // Two paragraphs with one empty line between them.
        const QStringList paragraphs = Q(row.TravelProfile).split("\r\n\r\n");
        QCOMPARE(paragraphs.size(), 2);
        QVERIFY(!paragraphs[0].contains('\n') && !paragraphs[1].contains('\n'));
    } else {
        QVERIFY(row.TravelProfile.find_first_of("\r\n") == std::string_view::npos);
    }
    QVERIFY(!row.TravelKind.ends_with("\r\n"));
}

void SignCatalogueTest::findMatchesWholeNameOnly_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");

    for (std::size_t i = 0; i < SignCatalogue::kSignCount; ++i) {
        const QString name = Q(SignCatalogue::rows()[i].SignName);
        QTest::addRow("%s finds row %d", qPrintable(name), int(i)) << name << int(i);
    }
    QTest::newRow("small letter misses") << "aries" << -1;
    QTest::newRow("trailing blank misses") << "Aries " << -1;
    QTest::newRow("empty text misses") << "" << -1;
    QTest::newRow("part of a name misses") << "Sagittari" << -1;
}

void SignCatalogueTest::findMatchesWholeNameOnly() {
    QFETCH(QString, name);
    QFETCH(int, index);
    const auto found = SignCatalogue::find(name.toStdString());
    QCOMPARE(found ? int(*found) : -1, index);
}

void SignCatalogueTest::copyReplacesEveryAttributeAndKeepsTheInputs() {
    Reading reading;
    reading.PersonName = "Ann";
    reading.BirthMonth = "July";
    reading.BirthDay = "30";
    reading.BirthYear = "1980";
    copyAttributes(SignCatalogue::rows()[7], reading); // Scorpio first
    copyAttributes(SignCatalogue::rows()[4], reading); // then Leo

    const SignRecord& leo = SignCatalogue::rows()[4];
    const std::pair<std::string Reading::*, std::string_view SignRecord::*> fields[] = {
        {&Reading::Element, &SignRecord::Element},
        {&Reading::RulingPlanet, &SignRecord::RulingPlanet},
        {&Reading::PositiveTraits, &SignRecord::PositiveTraits},
        {&Reading::NegativeTraits, &SignRecord::NegativeTraits},
        {&Reading::LuckyNumber, &SignRecord::LuckyNumber},
        {&Reading::LuckyColor, &SignRecord::LuckyColor},
        {&Reading::LuckyDay, &SignRecord::LuckyDay},
        {&Reading::Compatibility, &SignRecord::Compatibility},
        {&Reading::FamousPersons, &SignRecord::FamousPersons},
        {&Reading::BirthStone, &SignRecord::BirthStone},
        {&Reading::Quality, &SignRecord::Quality},
        {&Reading::TravelKind, &SignRecord::TravelKind},
        {&Reading::TravelProfile, &SignRecord::TravelProfile},
    };
    for (const auto& [readingField, rowField] : fields) {
        QCOMPARE(reading.*readingField, std::string(leo.*rowField));
    }
    QCOMPARE(reading.PersonName, std::string("Ann"));
    QCOMPARE(reading.BirthMonth, std::string("July"));
    QCOMPARE(reading.BirthDay, std::string("30"));
    QCOMPARE(reading.BirthYear, std::string("1980"));
}

QTEST_GUILESS_MAIN(SignCatalogueTest)
#include "sign_catalogue_test.moc"
