// xoshiro256** (Blackman and Vigna) with Lemire's multiply-and-reject bounded draw.
#include "platform/Random.h"

#include <random>

namespace Platform {

namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + static_cast<float>(Value()) * (maxInclusive - minInclusive);
}

SeededRandom::SeededRandom(std::uint64_t seed) {
    for (auto& word : _s) word = SplitMix64(seed);
}

std::uint64_t SeededRandom::Next() {
    const std::uint64_t result = Rotl(_s[1] * 5, 7) * 9;
    const std::uint64_t t = _s[1] << 17;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 45);
    return result;
}

std::uint64_t SeededRandom::Below(std::uint64_t bound) {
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

int SeededRandom::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(Below(span)));
}

double SeededRandom::Value() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

std::uint64_t TrueRandomSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace Platform
