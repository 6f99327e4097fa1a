// The settings window: switches for music, sound and vibration kept in the archive, buttons to
// the rank screen and the trophies, and either the round's home and restart (opened from a
// round) or the replay of the guided first game (opened from the menu); a second page holds the
// access options (less motion, the colour-blind palette, large tray pieces). While it is open the
// archive follows the switches every frame and the volumes and options follow the archive;
// closing saves.
#pragma once

#include <functional>

#include "engine/SceneSingleton.h"
#include "platform/ui/BaseBehaviour.h"

namespace Platform {
class GameObject;
}

namespace Modules::Settings::Scripts {

class SettingToggle;

class Setting final : public ::Main::BaseBehaviour, public Platform::SceneSingleton<Setting> {
public:
    using GameEndCallBack = std::function<void()>;

    Platform::GameObject* main = nullptr;
    /// Home and restart; shown only over a round.
    Platform::GameObject* gameButtons = nullptr;
    /// The guide replay; shown only over the menu.
    Platform::GameObject* itemTeaching = nullptr;
    SettingToggle* toggleMusic = nullptr;
    SettingToggle* toggleSound = nullptr;
    SettingToggle* toggleVibration = nullptr;
    /// The second page: the access options, shown in place of main.
    Platform::GameObject* access = nullptr;
    SettingToggle* toggleReduceMotion = nullptr;
    SettingToggle* toggleColourBlind = nullptr;
    SettingToggle* toggleLargeTray = nullptr;

    /// Fills and shows the window; over a round it also refreshes the leaderboards.
    void OnShow(bool inGame);
    void SetCallBackOnHome(GameEndCallBack callback);
    void SetCallBackOnRestart(GameEndCallBack callback);

    void CallBackOnHome();
    /// Asks for confirmation first; declining leaves window and round as they are.
    void CallBackOnRestart();
    void OnTeaching();
    void OnClose();
    void OnShowRank();
    void OnShowAchievement();
    /// Shows the access page in place of the first one, or the first one again.
    void OnShowAccess(bool show);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    /// What the confirmed restart does.
    void RestartConfirmed();
    void TeachingConfirmed();

    GameEndCallBack _onHomeCallBack = [] {};
    GameEndCallBack _onRestartCallBack = [] {};
};

}  // namespace Modules::Settings::Scripts
