// The game screen's hint button: asks the round's hint for the first move of the plan, and
// reads "no fit", dimmed and deaf to presses, while no piece fits anywhere it may be put.
#pragma once

#include "engine/Component.h"

namespace Platform {
class Button;
class Image;
class Text;
}  // namespace Platform

namespace Modules::Game::Scripts {

class HintButton final : public Platform::Component {
public:
    Platform::Text* label = nullptr;

    void OnClick();

protected:
    void Awake() override;
    void Update() override;

private:
    Platform::Button* _button = nullptr;
    Platform::Image* _face = nullptr;
    /// The look shown: -1 before the first frame, else whether a hint is offered.
    int _ready = -1;
};

}  // namespace Modules::Game::Scripts
