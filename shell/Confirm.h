// The confirmation dialog: a question with a confirm button and a cancel button. Screens that
// ask before a destructive step (restart from the game end or the settings) open it through
// ConfirmController with their text and install the action to run on confirmation. The action
// stays installed until a caller replaces it.
#pragma once

#include <functional>
#include <string>

#include "engine/SceneSingleton.h"
#include "platform/ui/BaseBehaviour.h"

namespace Platform {
class GameObject;
class Text;
}  // namespace Platform

namespace Modules::Confirm::Scripts {

using ConfirmCallback = std::function<void()>;

class Confirm final : public ::Main::BaseBehaviour, public Platform::SceneSingleton<Confirm> {
public:
    /// The panel that scales in.
    Platform::GameObject* main = nullptr;
    Platform::Text* content = nullptr;
    ConfirmCallback _confirmCallback = [] {};

    /// Sets the question, shows the dialog and scales its panel in.
    void OnShow(const std::string& text);
    void SetConfirmCallback(ConfirmCallback callback);
    /// Confirm button: runs the action, then hides the dialog.
    void OnConfirm();
    /// Cancel button: hides the dialog without running the action.
    void OnCancel();

protected:
    void Awake() override;
    void OnDestroy() override;
};

class ConfirmController final {
public:
    /// Creates the dialog from the template "Confirm" on first use, then shows it with content.
    static void OnShow(const std::string& content);
};

}  // namespace Modules::Confirm::Scripts
