// The home and restart actions are installed on every opening and reach the game screen through the
// registered round windows, so the screen that opens this window is not included back.
#include "shell/SettingController.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "play/RoundScreen.h"
#include "shell/Setting.h"
#include "shell/WindowHost.h"

namespace Modules::Settings::Scripts {

void SettingController::OnShow(bool inGame) {
    // Its creation registers the window and hides it.
    if (!Setting::instance) ::Main::WindowHost::scene().Instantiate("Setting");
    Setting* setting = Setting::instance;
    if (!setting) return;
    setting->OnShow(inGame);
    // Replaced on every opening, also from the menu where the buttons are hidden. The game screen
    // is reached through the registered window controllers, as the play session reaches it, so
    // the screen that opens this window is not included back.
    setting->SetCallBackOnHome([] {
        if (RoundWindows* windows = RoundWindows::Current()) windows->HideGame(false);
    });
    setting->SetCallBackOnRestart([] {
        if (RoundWindows* windows = RoundWindows::Current()) {
            windows->HideGame(true);
            windows->ShowGame();
        }
    });
}

}  // namespace Modules::Settings::Scripts
