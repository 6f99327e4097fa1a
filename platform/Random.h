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

// Inline: the rules draw in tight loops (the rules console plays millions of placements).
inline std::uint64_t RandomRotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

inline std::uint64_t SeededRandom::Next() {
    const std::uint64_t result = RandomRotl(_s[1] * 5, 7) * 9;
    const std::uint64_t t = _s[1] << 17;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = RandomRotl(_s[3], 45);
    return result;
}

inline std::uint64_t SeededRandom::Below(std::uint64_t bound) {
    // Lemire: the low half of the 128-bit product is rejected only in the biased sliver.
    unsigned __int128 m = static_cast<unsigned __int128>(Next()) * bound;
    auto low = static_cast<std::uint64_t>(m);
    if (low < bound) {
        const std::uint64_t threshold = (0 - bound) % bound;
        while (low < threshold) {
            m = static_cast<unsigned __int128>(Next()) * bound;
            low = static_cast<std::uint64_t>(m);
        }
    }
    return static_cast<std::uint64_t>(m >> 64);
}

inline int SeededRandom::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(Below(span)));
}

/// A seed from the operating system's entropy source, for runs without a seed option.
std::uint64_t TrueRandomSeed();

}  // namespace Platform
