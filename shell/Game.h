// The game screen: the window a round is played in. It creates the tray manager (which holds
// the round) and the on-screen board when a round starts, keeps them while the player visits
// the menu, and answers the two questions every part of a round asks: may pieces take input now,
// and is the guided first game over. It is the play session's RoundScreen while it exists.
#pragma once

#include "engine/Component.h"
#include "engine/SceneSingleton.h"
#include "play/RoundScreen.h"

namespace Platform {
class Button;
class GameObject;
}  // namespace Platform

namespace Modules::Game::Scripts {

class Game final : public Platform::Component, public RoundScreen, public Platform::SceneSingleton<Game> {
public:
    // The screen's own slot; the round's is RoundScreen::Current().
    using Platform::SceneSingleton<Game>::instance;
    /// The world object the tray manager and the board are attached to (null: scene roots).
    static constexpr const char* MAIN_CAMERA = "Main Camera";

    Platform::GameObject* root = nullptr;
    Platform::Button* Btn_Revoke = nullptr;
    /// The settings button; the settings hint of the guide points at it.
    Platform::GameObject* btnSetting = nullptr;

    /// Shows the screen and starts a round unless one is kept.
    void OnShow();
    /// Hides (or destroys) tray manager, board and screen, in that order.
    void OnHide(bool isDestroy);
    void OnClickSetting();
    /// Once a level-up window has closed: the guide's settings hint, unless answered before.
    void ShowSettingGuide();
    void OnClickRevoke();
    void SetOpenUIWindow(bool open) { _openUIWindow = open; }

    bool OpenUIWindow() const override { return _openUIWindow; }
    int forceGuideStep() const override { return _forceGuideStep; }
    bool NewbGuideFinished() override;
    void ChangeRevokeButtonStatus(bool status) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void StartRound();
    /// Completed guide steps when this screen was made.
    int _forceGuideStep = 0;
    bool _openUIWindow = false;
};

}  // namespace Modules::Game::Scripts
