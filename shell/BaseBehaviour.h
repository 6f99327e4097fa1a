// Base of the pop-up windows (game end, settings, ranks, props, level-up, confirm...): while
// one of them is active the round's pieces take no input, and each can scale its panel in.
#pragma once

#include "platform/engine/Component.h"

namespace Platform {
class GameObject;
}

namespace Main {

class BaseBehaviour : public Platform::Component {
public:
    static constexpr float SCALE_SHOW_SECONDS = 0.35f;

    /// Scales target from 0 to 1 in 0.35 s with an out-back ease.
    void OnScaleShow(Platform::GameObject& target);

protected:
    BaseBehaviour() = default;
    /// Subclasses that override these call the base first.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Main
