// A blinking marker on a board cell: the guide points with it at where a piece must go. Its
// sprite fades to 0.2 and back once a second for as long as it is shown.
#pragma once

#include "engine/Component.h"
#include "engine/TweenManager.h"

namespace Platform {
class SpriteRenderer;
}

class LightTips final : public Platform::Component {
public:
    Platform::SpriteRenderer* sprite = nullptr;

    /// Shows and plays the pulse, or hides and pauses it. Move the tip to its cell first.
    void ShowOrHide(bool show);

protected:
    void Awake() override;

private:
    Platform::TweenHandle _pulse;
};
