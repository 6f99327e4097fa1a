// Opens and hides the game screen; the only way other parts reach it.
#pragma once

namespace Modules::Game::Scripts {

class GameController final {
public:
    /// Creates the screen from the template "Game" on first use (hidden), then shows it: a kept
    /// round resumes, otherwise a new one starts.
    static void OnShow();
    /// Hides the screen, or with isDestroy discards it and its round. Nothing without a screen.
    static void OnHide(bool isDestroy);
};

}  // namespace Modules::Game::Scripts
