// The main menu: the first screen once the player is known. It starts the music, opens a round
// and the other screens, shows the logo of the player's region, and quits on the back key. It is
// created once and never hidden; every other screen opens on top of it, so its back key holds
// on every screen.
#pragma once

#include "engine/Component.h"
#include "engine/SceneSingleton.h"

namespace Platform {
class GameObject;
}

namespace Modules::Main::Scripts {

class Main final : public Platform::Component, public Platform::SceneSingleton<Main> {
public:
    /// Opens the debug panel; shown only in the debug environment.
    Platform::GameObject* buttonTest = nullptr;
    Platform::GameObject* logoCn = nullptr;
    Platform::GameObject* logoEn = nullptr;

    /// The back key's work, on every screen: saves the archive and quits after this frame. The
    /// desktop's other ways out (the window's close button, the ending signals) come here too.
    static void SaveAndQuit();

    void OnShowGame();
    void OnShowRank();
    void OnShowSetting();
    void OnShowAchievement();
    void OnShowTest();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Modules::Main::Scripts
