// Easing curves for tweens: the standard Penner formulas, mapping normalised time 0..1 to
// progress (0 at the start, 1 at the end; back and elastic overshoot on purpose).
#pragma once

#include <optional>
#include <string_view>

namespace Platform {

enum class Ease {
    LINEAR,
    IN_SINE,
    OUT_SINE,
    IN_OUT_SINE,
    IN_QUAD,
    OUT_QUAD,
    IN_OUT_QUAD,
    IN_CUBIC,
    OUT_CUBIC,
    IN_OUT_CUBIC,
    IN_QUART,
    OUT_QUART,
    IN_OUT_QUART,
    IN_QUINT,
    OUT_QUINT,
    IN_OUT_QUINT,
    IN_EXPO,
    OUT_EXPO,
    IN_OUT_EXPO,
    IN_CIRC,
    OUT_CIRC,
    IN_OUT_CIRC,
    IN_BACK,
    OUT_BACK,
    IN_OUT_BACK,
    IN_ELASTIC,
    OUT_ELASTIC,
    IN_OUT_ELASTIC,
    IN_BOUNCE,
    OUT_BOUNCE,
    IN_OUT_BOUNCE,
};

/// The ease a tween gets when none is set.
inline constexpr Ease DEFAULT_EASE = Ease::OUT_QUAD;

/// Progress of the curve at normalised time t (clamped to 0..1); exactly 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);

/// Looks an ease up by its name in upper snake case ("OUT_BACK"), for data files and scripts.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace Platform
