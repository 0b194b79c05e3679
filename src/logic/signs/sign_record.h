#pragma once

#include <string_view>

namespace zelvorin {

// One row of the sign catalogue. Texts are UTF-8; multi-line values separate their lines with
// CR LF, and a stored "&&" is drawn as one "&" in a label caption.
struct SignRecord {
    std::string_view SignName;
    std::string_view Element;
    std::string_view RulingPlanet;
    std::string_view PositiveTraits;
    std::string_view NegativeTraits;
    std::string_view LuckyNumber;
    std::string_view LuckyColor;
    std::string_view LuckyDay;
    std::string_view Compatibility;
    std::string_view FamousPersons;
    std::string_view BirthStone;
    std::string_view Quality;
    std::string_view TravelKind;
    std::string_view TravelProfile;
};

} // namespace zelvorin
