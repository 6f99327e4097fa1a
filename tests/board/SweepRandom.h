// A small seeded generator for the rules' random sweeps, so the rules' tests need nothing but the
// rules and the standard library. SplitMix64 with an unbiased Range, the shape the rules' draws
// take (`Range(min, maxExclusive)`).
#pragma once

#include <cstdint>
#include <limits>

namespace Testing {

class SweepRandom final {
public:
    explicit SweepRandom(std::uint64_t seed) : _state(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    /// Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        const std::uint64_t span = static_cast<std::uint64_t>(maxExclusive - minInclusive);
        // Draws past the last whole multiple of span would favour the low values.
        const std::uint64_t limit =
            std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % span;
        std::uint64_t draw = Next();
        while (draw >= limit) draw = Next();
        return minInclusive + static_cast<int>(draw % span);
    }

private:
    std::uint64_t _state;
};

}  // namespace Testing
