/*
 * Tests the fixed sign catalogue. Each of the twelve rows, in order from Aries to Pisces, must
 * hold the expected short fields; the long texts must stay single paragraphs that fit
 * Windows-1252; find must match only a whole, exactly spelt name; and copyAttributes must fill a
 * reading's sign fields from a row. The Q helper turns the catalogue's string_view fields into
 * QString for comparing. Row order matters throughout: the data rows and find both rely on index i
 * naming the i-th sign, and the copy test picks Scorpio and Leo by the indices 7 and 4.
 */
#include "logic/signs/sign_catalogue.h"
#include "logic/storage/windows1252.h"

#include <QTest>

using namespace zelvorin;

namespace {

// The size is passed because a string_view need not end in NUL, and the text is read as UTF-8.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

class SignCatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void rowsHoldTheirShortFields_data();
    void rowsHoldTheirShortFields();
    void longTextsKeepTheirForm();
    void findMatchesWholeNameOnly_data();
    void findMatchesWholeNameOnly();
    void copyReplacesEveryAttributeAndKeepsTheInputs();
};

// Rows are keyed by sign name and carry the row index. The texts are compared exactly as stored,
// including doubled ampersands and the CR LF breaks between travel kinds.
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
    // at() throws on an index past the end instead of reading outside the catalogue.
    const SignRecord& row = SignCatalogue::rows().at(static_cast<std::size_t>(index));
    // The row's own name must equal the data tag, which ties each index to its sign before the
    // field checks run.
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

// The long texts keep the form the windows and the saved-reading file need: one paragraph each
// (Leo's travel profile two), and only characters Windows-1252 holds.
void SignCatalogueTest::longTextsKeepTheirForm() {
    // Every catalogue row is checked, and the sign name is the failure message so the row at fault
    // is named.
    for (const SignRecord& row : SignCatalogue::rows()) {
        const QByteArray sign(row.SignName.data(), qsizetype(row.SignName.size()));
        // These three texts may hold neither CR nor LF anywhere.
        for (std::string_view text : {row.PositiveTraits, row.NegativeTraits, row.FamousPersons}) {
            QVERIFY2(text.find_first_of("\r\n") == std::string_view::npos, sign.constData());
            QVERIFY2(fitsWindows1252(text), sign.constData());
        }
        if (row.SignName == "Leo") {
            // Two paragraphs with one empty line between them.
            const QStringList paragraphs = Q(row.TravelProfile).split("\r\n\r\n");
            QCOMPARE(paragraphs.size(), 2);
            QVERIFY(!paragraphs[0].contains('\n') && !paragraphs[1].contains('\n'));
        } else {
            QVERIFY2(row.TravelProfile.find_first_of("\r\n") == std::string_view::npos,
                     sign.constData());
        }
        // Travel kinds are joined by CR LF, but the last one must not be followed by a break.
        QVERIFY2(!row.TravelKind.ends_with("\r\n"), sign.constData());
    }
}

void SignCatalogueTest::findMatchesWholeNameOnly_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");

    // These rows are made from the catalogue itself, so each name must find its own index. The
    // miss rows expect -1, which this test uses for no result.
    for (std::size_t i = 0; i < SignCatalogue::kSignCount; ++i) {
        const QString name = Q(SignCatalogue::rows()[i].SignName);
        QTest::addRow("%s finds row %d", qPrintable(name), int(i)) << name << int(i);
    }
    // Matching is exact: a lower-case name, a trailing blank, an empty text or a prefix each find
    // nothing.
    QTest::newRow("small letter misses") << "aries" << -1;
    QTest::newRow("trailing blank misses") << "Aries " << -1;
    QTest::newRow("empty text misses") << "" << -1;
    QTest::newRow("part of a name misses") << "Sagittari" << -1;
}

void SignCatalogueTest::findMatchesWholeNameOnly() {
    QFETCH(QString, name);
    QFETCH(int, index);
    const auto found = SignCatalogue::find(name.toStdString());
    // An empty result becomes -1 so it compares against the expected index of the miss rows.
    QCOMPARE(found ? int(*found) : -1, index);
}

void SignCatalogueTest::copyReplacesEveryAttributeAndKeepsTheInputs() {
    Reading reading;
    reading.PersonName = "Ann";
    reading.BirthMonth = "July";
    reading.BirthDay = "30";
    reading.BirthYear = "1980";
    // Copying Scorpio before Leo means each Leo field must replace what Scorpio left. A field that
    // was skipped or appended to would still show Scorpio's text wherever the two signs differ.
    copyAttributes(SignCatalogue::rows()[7], reading); // Scorpio first
    copyAttributes(SignCatalogue::rows()[4], reading); // then Leo

    const SignRecord& leo = SignCatalogue::rows()[4];
    // Each pair maps a Reading member to the SignRecord member it must equal, thirteen in all, so
    // one loop checks each attribute the test expects to be copied.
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
        // The row's string_view is turned into a std::string so both sides compare as the same
        // type.
        QCOMPARE(reading.*readingField, std::string(leo.*rowField));
    }
    // The four inputs set before copying must be left untouched by both copies.
    QCOMPARE(reading.PersonName, std::string("Ann"));
    QCOMPARE(reading.BirthMonth, std::string("July"));
    QCOMPARE(reading.BirthDay, std::string("30"));
    QCOMPARE(reading.BirthYear, std::string("1980"));
}

QTEST_GUILESS_MAIN(SignCatalogueTest)
#include "sign_catalogue_test.moc"
