// The game's one pseudo-random sequence: uniform values in [0, 1), seeded
// once. The program seeds it from the clock; tests give a fixed seed so a
// shuffle or a sequence of states can be checked exactly.
#pragma once

#include <cstdint>
#include <random>

class Rnd {
public:
    explicit Rnd(std::uint32_t seed) : gen_(seed) {}

    // 24 random bits scaled into [0, 1): exactly representable, so the value
    // is the same on every platform and r * n never rounds up to n.
    double next() { return static_cast<double>(gen_() >> 8) / 16777216.0; }

    // The largest integer not greater than r * n, for n > 0: 0..n-1.
    int below(int n) { return static_cast<int>(next() * n); }

private:
    std::mt19937 gen_;
};
