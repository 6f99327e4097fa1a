// A pressable interface element (put it on an object with a raycast target, an Image): raises
// onDown when a press starts on it, onUp when that press ends (wherever), and onClick when it
// ends on the button. The click handlers can also be replaced wholesale (SetOnClick), the way a
// screen rebinds a template's button to its own action. The game's standard feedback (label
// colour and offset, the click sound) is CommonButton beside it; pressedScale gives an optional
// squeeze of the button itself while held. A button that is not interactable raises nothing.
#pragma once

#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/PointerHandler.h"
#include "engine/Vector3.h"

namespace Platform {

class Button final : public Component, public PointerHandler {
public:
    using Handler = std::function<void()>;

    /// Off: presses and clicks are ignored.
    bool interactable = true;
    /// Scale factor while held; 1 leaves the button's scale alone.
    float pressedScale = 1.0f;
    Event<> onDown;
    Event<> onUp;
    Event<> onClick;

    void AddOnClick(Handler handler) { onClick.AddListener(std::move(handler)); }
    /// Drops every click handler and binds this one.
    void SetOnClick(Handler handler) {
        onClick.RemoveAllListeners();
        AddOnClick(std::move(handler));
    }
    void RemoveAllOnClick() { onClick.RemoveAllListeners(); }
    /// Runs the click handlers as a click would (a handler may rebind the button).
    void Click() {
        if (interactable) onClick.Invoke();
    }
    bool isPressed() const { return _pressed; }

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent&) override { Click(); }
    std::unique_ptr<Component> Clone() const override;

protected:
    void OnDisable() override;

private:
    void Release();
    bool _pressed = false;
    Vector3 _restScale;
};

}  // namespace Platform
