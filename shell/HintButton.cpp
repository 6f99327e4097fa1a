// The look follows the offer every frame: the offer is a handful of fit questions on the live round,
// and the plan itself is made only on a press.
#include "shell/HintButton.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "platform/localization/Localization.h"
#include "play/RoundHint.h"

namespace Modules::Game::Scripts {

namespace {

/// Greyed but opaque, so its words stay readable on the dark sky.
const Platform::Color GREYED{0.72f, 0.66f, 0.6f, 1};

}  // namespace

void HintButton::Awake() {
    _button = gameObject().GetComponent<Platform::Button>();
    _face = gameObject().GetComponent<Platform::Image>();
    if (_button) _button->SetOnClick([this] { OnClick(); });
}

void HintButton::OnClick() {
    if (RoundHint* hint = RoundHint::Current()) hint->Show();
}

void HintButton::Update() {
    const RoundHint* hint = RoundHint::Current();
    const RoundHint::Offer offer = hint ? hint->Offered() : RoundHint::Offer::NONE;
    // Under a window or between rounds the button keeps its look.
    if (offer == RoundHint::Offer::NONE) return;
    const int ready = offer == RoundHint::Offer::READY ? 1 : 0;
    if (ready == _ready) return;
    _ready = ready;
    if (_button) _button->interactable = ready;
    if (_face) _face->SetColor(ready ? Platform::Color{1, 1, 1, 1} : GREYED);
    if (label) label->SetText(::Main::Localization::T(ready ? "game-hint" : "game-hint-none"));
}

}  // namespace Modules::Game::Scripts
