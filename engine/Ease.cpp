// Penner's easing equations written on normalised time. Overshoot constants are the customary
// ones (back 1.70158, elastic period 0.3), so curves match what designers know from other tools.
#include "engine/Ease.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace Platform {

namespace {

// Maps normalised time to eased progress and looks easings up by name. Only the IN curves have
// formulas of their own, with bounce and elastic taken from their OUT helpers; Evaluate derives
// the other forms by reflection. It splits an Ease into its family's IN member and an offset, so
// the arithmetic depends on the enum's order. Evaluate pins the ends to exactly 0 and 1, while
// back and elastic may leave that range in between.
constexpr float PI = std::numbers::pi_v<float>;
constexpr float BACK = 1.70158f;

float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    // The four parabolas meet at 1: at t = 1/d, n * t * t is 7.5625 / 7.5625. The later arcs are
    // centred on their low points, 0.75, 0.9375 and 0.984375.
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float OutElastic(float t) {
    if (t <= 0.0f || t >= 1.0f) return t;
    // The 0.075 shift is a quarter of the 0.3 period, so the sine starts at -1 and the curve at 0.
    // At t = 1 the formula would give about 1.0005, hence the early return.
    return std::pow(2.0f, -10.0f * t) * std::sin((t - 0.075f) * (2.0f * PI) / 0.3f) + 1.0f;
}

// In-out forms mirror the in-curve about the midpoint.
template <typename In>
float InOut(In in, float t) {
    // With IN_QUAD, 0.25 gives 0.125 and 0.75 gives 0.875.
    return t < 0.5f ? in(t * 2.0f) * 0.5f : 1.0f - in((1.0f - t) * 2.0f) * 0.5f;
}

float In(Ease family, float t) {
    switch (family) {
        case Ease::IN_SINE:
            return 1.0f - std::cos(t * PI / 2.0f);
        case Ease::IN_QUAD:
            return t * t;
        case Ease::IN_CUBIC:
            return t * t * t;
        case Ease::IN_QUART:
            return t * t * t * t;
        case Ease::IN_QUINT:
            return t * t * t * t * t;
        case Ease::IN_EXPO:
            // The power alone would give about 0.001 at zero.
            return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::IN_CIRC:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::IN_BACK:
            // Negative until t is about 0.63, which is the pull back before moving forward: t =
            // 0.5 gives about -0.088.
            return t * t * ((BACK + 1.0f) * t - BACK);
        case Ease::IN_ELASTIC:
            return 1.0f - OutElastic(1.0f - t);
        case Ease::IN_BOUNCE:
            return 1.0f - OutBounce(1.0f - t);
        default:
            return t;
    }
}

// Each family is laid out IN, OUT, IN_OUT from IN_SINE on.
constexpr int FamilyOffset(Ease e) {
    // An enumerator four places after IN_SINE gives 4 % 3 = 1, an OUT form, and FamilyIn steps
    // back one to its IN.
    return (static_cast<int>(e) - static_cast<int>(Ease::IN_SINE)) % 3;
}
constexpr Ease FamilyIn(Ease e) {
    return static_cast<Ease>(static_cast<int>(e) - FamilyOffset(e));
}

}  // namespace

float Evaluate(Ease ease, float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // LINEAR belongs to no family, so it must leave before the offset arithmetic.
    if (ease == Ease::LINEAR) return t;
    const Ease in = FamilyIn(ease);
    switch (FamilyOffset(ease)) {
        case 0:
            return In(in, t);
        case 1:
            // OUT is IN turned half round: OUT_QUAD at 0.25 is 1 - 0.75 * 0.75 = 0.4375.
            return 1.0f - In(in, 1.0f - t);
        default:
            return InOut([in](float x) { return In(in, x); }, t);
    }
}

std::optional<Ease> EaseFromName(std::string_view name) {
    // Keep the size equal to the number of rows: spare elements would have empty names, and an
    // empty input would then match one instead of returning nullopt. Matching is exact, including
    // case.
    static constexpr std::array<std::pair<std::string_view, Ease>, 31> names{{
        {"LINEAR", Ease::LINEAR},
        {"IN_SINE", Ease::IN_SINE},
        {"OUT_SINE", Ease::OUT_SINE},
        {"IN_OUT_SINE", Ease::IN_OUT_SINE},
        {"IN_QUAD", Ease::IN_QUAD},
        {"OUT_QUAD", Ease::OUT_QUAD},
        {"IN_OUT_QUAD", Ease::IN_OUT_QUAD},
        {"IN_CUBIC", Ease::IN_CUBIC},
        {"OUT_CUBIC", Ease::OUT_CUBIC},
        {"IN_OUT_CUBIC", Ease::IN_OUT_CUBIC},
        {"IN_QUART", Ease::IN_QUART},
        {"OUT_QUART", Ease::OUT_QUART},
        {"IN_OUT_QUART", Ease::IN_OUT_QUART},
        {"IN_QUINT", Ease::IN_QUINT},
        {"OUT_QUINT", Ease::OUT_QUINT},
        {"IN_OUT_QUINT", Ease::IN_OUT_QUINT},
        {"IN_EXPO", Ease::IN_EXPO},
        {"OUT_EXPO", Ease::OUT_EXPO},
        {"IN_OUT_EXPO", Ease::IN_OUT_EXPO},
        {"IN_CIRC", Ease::IN_CIRC},
        {"OUT_CIRC", Ease::OUT_CIRC},
        {"IN_OUT_CIRC", Ease::IN_OUT_CIRC},
        {"IN_BACK", Ease::IN_BACK},
        {"OUT_BACK", Ease::OUT_BACK},
        {"IN_OUT_BACK", Ease::IN_OUT_BACK},
        {"IN_ELASTIC", Ease::IN_ELASTIC},
        {"OUT_ELASTIC", Ease::OUT_ELASTIC},
        {"IN_OUT_ELASTIC", Ease::IN_OUT_ELASTIC},
        {"IN_BOUNCE", Ease::IN_BOUNCE},
        {"OUT_BOUNCE", Ease::OUT_BOUNCE},
        {"IN_OUT_BOUNCE", Ease::IN_OUT_BOUNCE},
    }};
    for (const auto& [n, e] : names)
        if (n == name) return e;
    return std::nullopt;
}

}  // namespace Platform
