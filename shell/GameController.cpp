// The game screen is made from its template on first use and hidden at once, so nothing shows before its own
// OnShow has filled it in.
#include "shell/GameController.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "shell/Game.h"
#include "shell/WindowHost.h"

namespace Modules::Game::Scripts {

void GameController::OnShow() {
    if (!Game::instance) {
        Platform::GameObject* screen = ::Main::WindowHost::scene().Instantiate("Game");
        if (!screen) return;
        // Hidden at creation: nothing shows until the screen fills itself in OnShow.
        screen->SetActive(false);
    }
    if (Game::instance) Game::instance->OnShow();
}

void GameController::OnHide(bool isDestroy) {
    if (Game::instance) Game::instance->OnHide(isDestroy);
}

}  // namespace Modules::Game::Scripts
