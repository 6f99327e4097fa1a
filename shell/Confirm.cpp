// Confirming hides the dialog first and then runs the action from a copy, so a second press in the same frame
// finds it closed and the action may open the dialog again or replace itself.
#include "shell/Confirm.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "shell/WindowHost.h"

namespace Modules::Confirm::Scripts {

void Confirm::Awake() {
    RegisterInstance(*this);
    gameObject().SetActive(false);
}

void Confirm::OnDestroy() {
    UnregisterInstance();
}

void Confirm::OnShow(const std::string& text) {
    if (content) content->SetText(text);
    gameObject().SetActive(true);
    if (main) OnScaleShow(*main);
}

void Confirm::SetConfirmCallback(ConfirmCallback callback) {
    _confirmCallback = callback ? std::move(callback) : [] {};
}

void Confirm::OnConfirm() {
    // A second press in the same frame finds the dialog closed: the action runs once.
    if (!gameObject().activeSelf()) return;
    // Hidden first, then run from a copy: the action may open the dialog again or replace itself.
    const ConfirmCallback action = _confirmCallback;
    gameObject().SetActive(false);
    action();
}

void Confirm::OnCancel() {
    gameObject().SetActive(false);
}

void ConfirmController::OnShow(const std::string& content) {
    if (!Confirm::instance) ::Main::WindowHost::scene().Instantiate("Confirm");
    if (Confirm::instance) Confirm::instance->OnShow(content);
}

}  // namespace Modules::Confirm::Scripts
