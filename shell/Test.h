// The debug panel, offered on the menu in the debug environment: the ad control's two remote
// values, buttons that add to today's records, and a switch that makes every dealt piece the
// 3 × 3 square (to reach clears and level-ups quickly). Closing uploads the records first and
// stays open until the backend has answered.
#pragma once

#include <cstdint>

#include "engine/SceneSingleton.h"
#include "platform/ui/BaseBehaviour.h"

namespace Platform {
class GameObject;
class Text;
}  // namespace Platform

namespace Modules::Settings::Scripts {
class SettingToggle;
}

namespace Modules::Main::Scripts {

class Test final : public ::Main::BaseBehaviour, public Platform::SceneSingleton<Test> {
public:
    /// What the two score buttons add.
    static constexpr std::int64_t SCORE_TOTAL_STEP = 5000;
    static constexpr std::int64_t SCORE_HIGHEST_STEP = 1000;

    Platform::GameObject* main = nullptr;
    Platform::Text* textShowBanner = nullptr;
    Platform::Text* textInterstitialAdInterval = nullptr;
    Modules::Settings::Scripts::SettingToggle* toggleBlock = nullptr;

    void OnShow();
    /// Adds score to today's total (and the all-time total).
    void IncrScoreTotal(std::int64_t score);
    /// Raises today's best by score.
    void IncrScoreHighest(std::int64_t score);
    /// Uploads the records, refreshes the leaderboards, then hides; a second press while the
    /// upload runs does nothing.
    void OnClose();

    /// Whether dealt pieces are all the 3 × 3 square: the switch is on in a live panel.
    static bool ToggleBlockOn();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool _closing = false;
};

}  // namespace Modules::Main::Scripts
