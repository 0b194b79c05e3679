// The program's random draw: a Mersenne twister seeded from the system clock.
#pragma once

#include "ui/services/random_draw.h"

#include <random>

namespace zelvorin {

class SeededRandomDraw final : public RandomDraw {
public:
    void seed() override;
    float next() override;

private:
    std::mt19937 random_;
};

} // namespace zelvorin
