// Base of the pop-up windows (game end, settings, ranks, props, level-up, confirm...): while
// one of them is active the round's pieces take no input, and each can scale its panel in.
// The game screen, which owns that input flag, installs setOpenUIWindow while it exists, so
// windows of every layer can block it without knowing the screen.
#pragma once

#include <functional>

#include "engine/Component.h"

namespace Platform {
class GameObject;
}

namespace Main {

class BaseBehaviour : public Platform::Component {
public:
    static constexpr float SCALE_SHOW_SECONDS = 0.35f;
    /// With less motion a window fades in instead.
    static constexpr float FADE_SHOW_SECONDS = 0.15f;

    /// Receives true when a window becomes active and false when one goes inactive; empty
    /// while no game screen exists.
    static inline std::function<void(bool)> setOpenUIWindow;

    /// Scales target from 0 to 1 in 0.35 s with an out-back ease.
    void OnScaleShow(Platform::GameObject& target);

protected:
    BaseBehaviour() = default;
    /// Subclasses that override these call the base first.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Main
