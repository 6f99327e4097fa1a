#include "shell/SettingController.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "shell/GameController.h"
#include "shell/Setting.h"
#include "shell/WindowHost.h"

namespace Modules::Settings::Scripts {

using Modules::Game::Scripts::GameController;

void SettingController::OnShow(bool inGame) {
    // Its creation registers the window and hides it.
    if (!Setting::instance) ::Main::WindowHost::scene().Instantiate("Setting");
    Setting* setting = Setting::instance;
    if (!setting) return;
    setting->OnShow(inGame);
    // Replaced on every opening, also from the menu where the buttons are hidden.
    setting->SetCallBackOnHome([] { GameController::OnHide(false); });
    setting->SetCallBackOnRestart([] {
        GameController::OnHide(true);
        GameController::OnShow();
    });
}

}  // namespace Modules::Settings::Scripts
