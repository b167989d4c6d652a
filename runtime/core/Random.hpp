#pragma once
// A seedable uniform random source, the same sequence on every platform.

#include <cstdint>

namespace rt {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed) {
        state_ = seed;
        next64();
    }
    // Uniform in [0, 1).
    double next() { return double(next64() >> 11) * (1.0 / 9007199254740992.0); }

private:
    std::uint64_t next64() {  // splitmix64
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t state_ = 0;
};

}  // namespace rt
