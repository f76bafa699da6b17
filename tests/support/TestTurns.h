// Turns of long work as a test wants them: at every unit of the work, or
// never; `during` runs in each turn, and the program ends at turn `endAt`
// (0: never).
#pragma once

#include "core/Turns.h"

#include <functional>

class TestTurns : public Turns {
public:
    explicit TestTurns(bool every) : Turns(every ? 0 : 1'000'000'000) {}
    std::function<void()> during;
    int given = 0;
    int endAt = 0;

protected:
    bool giveTurn() override
    {
        ++given;
        if (during)
            during();
        return endAt == 0 || given < endAt;
    }
};
