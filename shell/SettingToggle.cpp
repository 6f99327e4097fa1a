// A player's tap reaches OnSwitch through the value-change listener, so OnSwitch sets the toggle silently;
// the knob's earlier slide is killed first, so quick taps never leave it halfway.
#include "shell/SettingToggle.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Toggle.h"
#include "engine/Tweens.h"

namespace Modules::Settings::Scripts {

void SettingToggle::Awake() {
    if (toggle) toggle->onValueChanged.AddListener([this](bool on) { OnSwitch(on); });
}

void SettingToggle::OnSwitch(bool isOn) {
    // Silent: the value-change listener is what calls this for a player's tap.
    if (toggle) toggle->SetIsOn(isOn, false);
    if (!checkedButton || !checkedButton->scene()) return;
    checkedButton->scene()->KillTweens(*checkedButton);
    Platform::Tweens::LocalMoveX(*checkedButton, isOn ? KNOB_X : -KNOB_X, KNOB_SECONDS);
    Platform::Tweens::LocalRotate(*checkedButton, isOn ? KNOB_ROTATION : 0.0f, KNOB_SECONDS);
}

bool SettingToggle::isOn() const {
    return toggle && toggle->isOn();
}

}  // namespace Modules::Settings::Scripts
