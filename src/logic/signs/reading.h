// The one current reading: the name and birth date as they stood in the main window at the
// last find, and the attribute texts of the sun sign that find resolved. It holds no sign name:
// a saved reading or a report never names the sign, the find action works it out afresh.
#pragma once

#include <string>

namespace zelvorin {

struct Reading {
    // What the user entered, exactly as the main window's controls held it.
    std::string PersonName;
    std::string BirthDay;   // "1" to "31"
    std::string BirthMonth; // "January" to "December"
    std::string BirthYear;  // "1900" to "2050"

    // The sign's attributes, always copied together from one catalogue row.
    std::string Element;
    std::string RulingPlanet;
    std::string PositiveTraits;
    std::string NegativeTraits;
    std::string LuckyNumber;
    std::string LuckyColor;
    std::string LuckyDay;
    std::string Compatibility;
    std::string FamousPersons;
    std::string BirthStone;
    std::string Quality;
    std::string TravelKind;
    std::string TravelProfile;

    bool operator==(const Reading&) const = default;
};

} // namespace zelvorin
