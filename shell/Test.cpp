// Closing uploads the records and hides the panel only once the upload is answered, then fetches the boards
// again; presses on close in the meantime do nothing.
#include "shell/Test.h"

#include <string>

#include "board/BlockShape.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "online/CtrManager.h"
#include "online/RankManager.h"
#include "platform/StringFormat.h"
#include "platform/localization/Localization.h"
#include "progress/Audio.h"
#include "progress/ScoreManager.h"
#include "shell/SettingToggle.h"

namespace Modules::Main::Scripts {

using ::Main::RankManager;
using ::Main::ScoreManager;
using Modules::BlockGame::Scripts::BlockShape;

void Test::Awake() {
    RegisterInstance(*this);
    BlockShape::SetToggleBlockQuery(&Test::ToggleBlockOn);
    // The panel starts inactive but is already registered, so TestController finds it through
    // instance and can call OnShow on it.
    gameObject().SetActive(false);
}

// A panel that is not the registered instance leaves the registration and the query alone, so its
// end cannot unhook the live one.
void Test::OnDestroy() {
    if (instance != this) return;
    UnregisterInstance();
    BlockShape::SetToggleBlockQuery(nullptr);
}

// Gives false when there is no panel or no switch, so the query can be asked at any time.
bool Test::ToggleBlockOn() {
    return instance && instance->toggleBlock && instance->toggleBlock->isOn();
}

void Test::OnShow() {
    _closing = false;
    gameObject().SetActive(true);
    RankManager::Initialize();
    // Both values are read once per showing; a later change appears only when OnShow runs again.
    const std::string banner = std::to_string(::Main::CtrManager::showBanner.load());
    const std::string interval = std::to_string(::Main::CtrManager::interstitialAdInterval.load());
    if (textShowBanner)
        textShowBanner->SetText(
            Platform::StringFormat::Format(::Main::Localization::T("debug-show-banner"), {banner}));
    if (textInterstitialAdInterval)
        textInterstitialAdInterval->SetText(
            Platform::StringFormat::Format(::Main::Localization::T("debug-ad-interval"), {interval}));
    if (main) OnScaleShow(*main);
}

void Test::IncrScoreTotal(std::int64_t score) {
    ScoreManager::IncrScoreDayTotal(score, ScoreManager::GetCurrentDate());
}

// The setter takes the new best itself, not a step, so the sum is formed here: a best of 4000
// raised by 1000 is stored as 5000.
void Test::IncrScoreHighest(std::int64_t score) {
    ScoreManager::SetScoreDayHighest(ScoreManager::GetScoreDayHighest() + score,
                                     ScoreManager::GetCurrentDate());
}

void Test::OnClose() {
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::COMMON_BUTTON);
    if (_closing) return;
    _closing = true;
    // The callback captures nothing and looks instance up again, since the panel may be destroyed
    // before the answer comes; the boards are fetched even then.
    RankManager::UpdateMyRankScore([] {
        RankManager::UpdateRank();
        if (!instance) return;
        instance->_closing = false;
        instance->gameObject().SetActive(false);
    });
}

}  // namespace Modules::Main::Scripts
