// Toggle state and its checkmark.
#include "engine/Toggle.h"

#include "engine/GameObject.h"

namespace Platform {

void Toggle::Show() {
    if (checkmark) checkmark->SetActive(_isOn);
}

void Toggle::SetIsOn(bool on, bool notify) {
    const bool changed = on != _isOn;
    _isOn = on;
    Show();
    // Listeners run last, so they already see the new state and checkmark. Setting the same value
    // refreshes the checkmark but raises nothing.
    if (changed && notify) onValueChanged.Invoke(_isOn);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (interactable) SetIsOn(!_isOn);
}

void Toggle::OnEnable() {
    Show();
}

}  // namespace Platform
