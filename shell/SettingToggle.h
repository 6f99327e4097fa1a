// One switch of the settings (and of the debug panel): the toggle that holds the on/off state and
// the knob that slides and tilts with it. The knob's look follows the state on every change, also
// the silent one made when the window loads its settings.
#pragma once

#include "engine/Component.h"

namespace Platform {
class GameObject;
class Toggle;
}  // namespace Platform

namespace Modules::Settings::Scripts {

class SettingToggle final : public Platform::Component {
public:
    /// Knob centre, in reference units from the track's centre, when on (off: the negative).
    static constexpr float KNOB_X = 50.0f;
    /// Knob rotation when on, degrees (counter-clockwise positive): a small clockwise tilt.
    static constexpr float KNOB_ROTATION = -50.0f;
    static constexpr float KNOB_SECONDS = 0.1f;

    Platform::Toggle* toggle = nullptr;
    Platform::GameObject* checkedButton = nullptr;

    /// Sets the toggle to isOn and moves the knob to its place in 0.1 s.
    void OnSwitch(bool isOn);
    bool isOn() const;

protected:
    void Awake() override;
};

}  // namespace Modules::Settings::Scripts
