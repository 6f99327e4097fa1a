#include "shell/ShellWindows.h"

#include "shell/GameController.h"

namespace Main {

void ShellWindows::ShowGame() {
    Modules::Game::Scripts::GameController::OnShow();
}

void ShellWindows::HideGame(bool isDestroy) {
    Modules::Game::Scripts::GameController::OnHide(isDestroy);
}

}  // namespace Main
