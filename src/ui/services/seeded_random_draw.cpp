#include "ui/services/seeded_random_draw.h"

#include <chrono>

namespace zelvorin {

void SeededRandomDraw::seed() {
    random_.seed(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
}

float SeededRandomDraw::next() {
    // 24 random bits make every value exact in a float and keep it below 1.
    return static_cast<float>(random_() >> 8) / 16777216.0f;
}

} // namespace zelvorin
