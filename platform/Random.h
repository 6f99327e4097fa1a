// Random numbers for the game. The rules draw from one seeded stream and effects from another,
// so a cosmetic change never alters a seeded game; app/ creates both and hands them out.
#pragma once

#include <cstdint>

namespace Platform {

/// A source of uniform draws. Implementations must be exact: every value of a range equally likely.
class Random {
public:
    virtual ~Random() = default;
    /// Uniform int in [minInclusive, maxExclusive); minInclusive when the range is empty.
    virtual int Range(int minInclusive, int maxExclusive) = 0;
    /// Uniform double in [0, 1).
    virtual double Value() = 0;
    /// Uniform float in [minInclusive, maxInclusive], for effects.
    float Range(float minInclusive, float maxInclusive);
};

/// xoshiro256** seeded through splitmix64; the same seed gives the same stream on every machine.
class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint64_t seed);
    int Range(int minInclusive, int maxExclusive) override;
    double Value() override;
    using Random::Range;
    std::uint64_t Next();
    /// Unbiased uniform integer in [0, bound), bound > 0.
    std::uint64_t Below(std::uint64_t bound);

private:
    std::uint64_t _s[4];
};

/// A seed from the operating system's entropy source, for runs without a seed option.
std::uint64_t TrueRandomSeed();

}  // namespace Platform
