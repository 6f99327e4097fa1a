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

}  // namespace

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + static_cast<float>(Value()) * (maxInclusive - minInclusive);
}

SeededRandom::SeededRandom(std::uint64_t seed) {
    // SplitMix64 advances seed, the local copy, on each call, so every word differs and equal
    // seeds give equal sequences.
    for (auto& word : _s) word = SplitMix64(seed);
}

double SeededRandom::Value() {
    // Dropping 11 of 64 bits leaves 53, as many as a double holds exactly; scaling by 2^-53 gives
    // 0 up to but excluding 1.
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

std::uint64_t TrueRandomSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace Platform
