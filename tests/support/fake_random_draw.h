// The random draw for the tests: the draws the test queues (0.5 once they run out), and the
// number of seedings.
#pragma once

#include "ui/services/random_draw.h"

#include <deque>

namespace zelvorin::testing {

class FakeRandomDraw : public RandomDraw {
public:
    void seed() override { ++seeds; }
    float next() override {
        if (draws.empty()) {
            return 0.5f;
        }
        const float r = draws.front();
        draws.pop_front();
        return r;
    }

    std::deque<float> draws;
    int seeds = 0;
};

} // namespace zelvorin::testing
