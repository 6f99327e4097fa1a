// The window controllers as the play session sees them: play opens and hides the game screen
// through this without knowing the shell. Registered once at start-up.
#pragma once

#include "play/RoundScreen.h"

namespace Main {

class ShellWindows final : public RoundWindows {
public:
    void ShowGame() override;
    void HideGame(bool isDestroy) override;
    void ShowGameEnd(bool canResurgence) override;
    void SetGameEndCallBacks(std::function<void()> resurgence, std::function<void()> home,
                             std::function<void()> restart) override;
    void HideGameEnd() override;
    void HideBoardPreview() override;
};

}  // namespace Main
