// The seeded stream must replay exactly and stay inside its bounds for every range shape.
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace {

TEST(SeededRandom, SameSeedSameStream) {
    Platform::SeededRandom a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int va = a.Range(0, 1000);
        EXPECT_EQ(va, b.Range(0, 1000));
        // The `|=` does not short-circuit, so c is drawn on each pass like a and b, and its stream
        // stays at the same position as theirs.
        differs |= va != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(SeededRandom, RangeBoundsAndEmptyRanges) {
    struct Case {
        int lo, hi;
    };
    // The upper bound is exclusive, so {0, 1} can only give 0. The span of {INT_MIN, INT_MAX} is
    // 2^32 - 1 and does not fit in an int, while {7, 7} and {9, 3} are empty and must give the
    // lower bound.
    const Case cases[] = {{0, 1}, {0, 18}, {1, 1601}, {-5, 5}, {INT_MIN, INT_MAX}, {7, 7}, {9, 3}};
    Platform::SeededRandom rng(7);
    for (const auto& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            const int v = rng.Range(c.lo, c.hi);
            if (c.hi <= c.lo) {
                ASSERT_EQ(v, c.lo);
            } else {
                ASSERT_GE(v, c.lo);
                ASSERT_LT(v, c.hi);
            }
        }
    }
}

TEST(SeededRandom, RangeIsUniform) {
    Platform::SeededRandom rng(2024);
    std::array<int, 18> counts{};
    constexpr int kDraws = 180000;
    for (int i = 0; i < kDraws; ++i) ++counts[rng.Range(0, 18)];
    for (int n : counts) {
        // 180000 / 18 is 10000 draws a bucket, with a standard deviation of sqrt(10000 * 17 / 18),
        // about 97.
        EXPECT_NEAR(n, kDraws / 18, 400);  // about 4 standard deviations
    }
}

TEST(SeededRandom, ValueInUnitInterval) {
    Platform::SeededRandom rng(1);
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        const double v = rng.Value();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        sum += v;
    }
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}

}  // namespace
