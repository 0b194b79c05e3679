// The random draw: which farewell text and which promotional label a run shows. The program's
// own is seeded from the clock (SeededRandomDraw, ui/services/seeded_random_draw.h); the tests
// give the draws.
#pragma once

namespace zelvorin {

class RandomDraw {
public:
    virtual ~RandomDraw() = default;

    // Seeds the draw from the clock; next() then gives 0 <= r < 1.
    virtual void seed() = 0;
    virtual float next() = 0;
};

} // namespace zelvorin
