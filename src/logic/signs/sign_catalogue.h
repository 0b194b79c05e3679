// The program's whole astrological content: twelve constant rows, Aries (index 0) to Pisces
// (index 11). The index also picks the sign's picture.
#pragma once

#include "logic/signs/reading.h"
#include "logic/signs/sign_record.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zelvorin {

class SignCatalogue {
public:
    static constexpr std::size_t kSignCount = 12;

    static const std::array<SignRecord, kSignCount>& rows();

    // The index of the row whose SignName equals `signName`: whole text, case-sensitive.
    static std::optional<std::size_t> find(std::string_view signName);
};

// Copies the thirteen attribute fields of `row` into `reading`; the four input fields stay.
void copyAttributes(const SignRecord& row, Reading& reading);

} // namespace zelvorin
