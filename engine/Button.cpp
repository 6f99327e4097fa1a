// Press feedback and click events. Disabling a held button releases it, so a window closed
// mid-press does not come back squeezed.
#include "engine/Button.h"

#include "engine/GameObject.h"

namespace Platform {

void Button::OnPointerDown(const PointerEvent&) {
    if (!interactable) return;
    _pressed = true;
    if (pressedScale != 1.0f) {
        _restScale = gameObject().localScale();
        gameObject().SetLocalScale(_restScale * pressedScale);
    }
    onDown.Invoke();
}

void Button::Release() {
    if (!_pressed) return;
    _pressed = false;
    if (pressedScale != 1.0f) gameObject().SetLocalScale(_restScale);
}

void Button::OnPointerUp(const PointerEvent&) {
    if (!_pressed) return;
    Release();
    onUp.Invoke();
}

void Button::OnDisable() {
    Release();
}

std::unique_ptr<Component> Button::Clone() const {
    auto c = std::make_unique<Button>();
    c->interactable = interactable;
    c->pressedScale = pressedScale;
    c->onDown = onDown;
    c->onUp = onUp;
    c->onClick = onClick;
    return c;
}

}  // namespace Platform
