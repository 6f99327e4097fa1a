// Each call forwards to the shell's own controller or to the window's instance, and does nothing while that
// window does not exist.
#include "shell/ShellWindows.h"

#include "engine/GameObject.h"
#include "shell/BoardPreview.h"
#include "shell/GameController.h"
#include "shell/GameEnd.h"

namespace Main {

void ShellWindows::ShowGame() {
    Modules::Game::Scripts::GameController::OnShow();
}

void ShellWindows::HideGame(bool isDestroy) {
    Modules::Game::Scripts::GameController::OnHide(isDestroy);
}

void ShellWindows::ShowGameEnd(bool canResurgence) {
    Modules::Game::Scripts::GameEndController::OnShow(canResurgence);
}

void ShellWindows::SetGameEndCallBacks(std::function<void()> resurgence, std::function<void()> home,
                                       std::function<void()> restart) {
    auto* end = Modules::Game::Scripts::GameEnd::instance;
    if (!end) return;
    end->SetCallBackOnResurgence(std::move(resurgence));
    end->SetCallBackOnHome(std::move(home));
    end->SetCallBackOnRestart(std::move(restart));
}

void ShellWindows::HideGameEnd() {
    if (auto* end = Modules::Game::Scripts::GameEnd::instance) end->gameObject().SetActive(false);
}

void ShellWindows::HideBoardPreview() {
    if (auto* preview = Modules::Game::Scripts::BoardPreview::Instance) preview->OnHide();
}

}  // namespace Main
