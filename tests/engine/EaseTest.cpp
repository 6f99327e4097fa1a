// Easing curves at chosen times, against values worked out from the closed forms.
#include "engine/Ease.h"

#include <gtest/gtest.h>

namespace {

using Platform::Ease;

// Checks the easing functions at single points, at their ends and by name. The expected values
// come from the formulas: OUT_QUAD at 0.25 is 1 - 0.75 * 0.75 = 0.4375. The BACK curves leave the
// range 0 to 1 on the way, so a result must not be clamped, only the time.
TEST(Ease, ValuesAtChosenTimes) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    const Case cases[] = {
        {Ease::LINEAR, 0.25f, 0.25f},
        {Ease::IN_QUAD, 0.5f, 0.25f},
        {Ease::OUT_QUAD, 0.5f, 0.75f},
        {Ease::OUT_QUAD, 0.25f, 0.4375f},
        {Ease::IN_OUT_QUAD, 0.25f, 0.125f},
        {Ease::IN_OUT_QUAD, 0.75f, 0.875f},
        {Ease::IN_SINE, 0.5f, 0.29289322f},
        {Ease::OUT_SINE, 0.5f, 0.70710678f},
        {Ease::IN_OUT_SINE, 0.25f, 0.14644661f},
        {Ease::IN_CUBIC, 0.5f, 0.125f},
        {Ease::OUT_CUBIC, 0.5f, 0.875f},
        {Ease::IN_QUINT, 0.5f, 0.03125f},
        {Ease::OUT_QUINT, 0.5f, 0.96875f},
        {Ease::IN_OUT_QUINT, 0.25f, 0.015625f},
        {Ease::IN_BACK, 0.5f, -0.0876975f},
        {Ease::OUT_BACK, 0.5f, 1.0876975f},
        {Ease::OUT_EXPO, 0.5f, 0.96875f},
        {Ease::OUT_CIRC, 0.5f, 0.8660254f},
        {Ease::OUT_BOUNCE, 0.5f, 0.765625f},
        {Ease::IN_BOUNCE, 0.5f, 0.234375f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Platform::Evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClamps) {
    // Walks the enum by number, so LINEAR must stay first and IN_OUT_BOUNCE last, with no gaps
    // between; a curve added outside them would go unchecked.
    for (int e = static_cast<int>(Ease::LINEAR); e <= static_cast<int>(Ease::IN_OUT_BOUNCE); ++e) {
        const auto ease = static_cast<Ease>(e);
        // The ends are compared exactly, so a curve whose formula only comes close to 0 or 1 there
        // needs its ends handled apart.
        EXPECT_EQ(Platform::Evaluate(ease, 0.0f), 0.0f) << e;
        EXPECT_EQ(Platform::Evaluate(ease, 1.0f), 1.0f) << e;
        EXPECT_EQ(Platform::Evaluate(ease, -3.0f), 0.0f) << e;
        EXPECT_EQ(Platform::Evaluate(ease, 7.0f), 1.0f) << e;
        // Continuity at the in-out midpoint catches a wrong mirror.
        EXPECT_NEAR(Platform::Evaluate(ease, 0.4999f), Platform::Evaluate(ease, 0.5001f), 0.02f) << e;
    }
}

TEST(Ease, NamesRoundTrip) {
    EXPECT_EQ(Platform::EaseFromName("OUT_BACK"), Ease::OUT_BACK);
    EXPECT_EQ(Platform::EaseFromName("IN_OUT_BOUNCE"), Ease::IN_OUT_BOUNCE);
    // Names match by case, and an unknown one gives an empty optional instead of the default
    // curve.
    EXPECT_EQ(Platform::EaseFromName("out_back"), std::nullopt);
    EXPECT_EQ(Platform::DEFAULT_EASE, Ease::OUT_QUAD);
}

}  // namespace
