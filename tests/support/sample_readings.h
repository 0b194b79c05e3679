// The readings the tests share: Ann's, with the bytes of her saved file, and the names and dates
// that a reading keeps whole through its file and back.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>

namespace zelvorin::testing {

struct SampleReading {
    const char* row; // the row's name in a table
    const char* name;
    const char* month;
    const char* day;
    const char* year;
};

// Ann, born 5 March 1990, and her saved reading's bytes: four scrambled lines, CR LF after each.
inline constexpr SampleReading kAnn{"plain name", "Ann", "March", "5", "1990"};
inline const QByteArray kAnnFile("Huu\r\nThyjo\r\n<\r\n8@@7\r\n");

// Names and dates that a reading keeps whole, saved and opened again: letters beyond ASCII that
// Windows-1252 holds, blanks alone and around a name, the first and last years of the list, and
// a day the month does not have.
inline constexpr SampleReading kRoundTripReadings[] = {
    kAnn,
    {"Jürgen", "Jürgen", "December", "31", "2050"},
    {"Jürgen in 1963", "Jürgen", "November", "22", "1963"},
    {"Zoë with ÿ", "Zoë ÿ", "January", "1", "1900"},
    {"ÿ and €", "ÿ€ Œ", "December", "31", "1900"},
    {"name of blanks on 29 February", "   ", "February", "29", "2000"},
    {"name of blanks on 30 February", "   ", "February", "30", "2050"},
    {"blanks kept around a name", "  Ann ", "July", "21", "1969"},
};

// The columns name, month, day and year, with a row for each reading of kRoundTripReadings.
inline void addRoundTripRows() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("year");
    for (const SampleReading& reading : kRoundTripReadings) {
        QTest::newRow(reading.row)
            << QString::fromUtf8(reading.name) << QString::fromUtf8(reading.month)
            << QString::fromUtf8(reading.day) << QString::fromUtf8(reading.year);
    }
}

} // namespace zelvorin::testing
