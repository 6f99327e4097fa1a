// An on/off switch: a click flips isOn and raises onValueChanged(isOn). The optional checkmark
// object is shown exactly while on; richer looks (a sliding knob) listen to the event.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/PointerHandler.h"

namespace Platform {

class GameObject;

class Toggle final : public Component, public PointerHandler {
public:
    bool interactable = true;
    GameObject* checkmark = nullptr;
    Event<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    /// Sets the state; notify=false changes it silently (loading settings).
    void SetIsOn(bool on, bool notify = true);

    void OnPointerClick(const PointerEvent& event) override;

protected:
    void OnEnable() override;

private:
    void Show();
    bool _isOn = false;
};

}  // namespace Platform
