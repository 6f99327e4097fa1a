// The day list is rebuilt from "TrophyScrollView" only when the centred month changes: a page already shown
// is left as it is, and the old list goes before the new one is made.
#include "progress/Achievement.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "progress/AchievementHelper.h"
#include "progress/Audio.h"
#include "progress/ProgressWindows.h"
#include "progress/Trophy.h"
#include "progress/TrophyScroll.h"

namespace Modules::Achievement::Scripts {

void Achievement::Awake() {
    RegisterInstance(*this);
    gameObject().SetActive(false);
}

void Achievement::OnDestroy() {
    UnregisterInstance();
}

void Achievement::OnShow() {
    gameObject().SetActive(true);
    if (main) OnScaleShow(*main);
}

void Achievement::OnClose() {
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::COMMON_BUTTON);
    gameObject().SetActive(false);
}

void Achievement::OnShowTrophyList(int dataIndex) {
    TrophyScroll* shown = TrophyScroll::instance;
    if (shown && !shown->gameObject().isDestroyed() && shown->dateIndex == dataIndex) return;
    Platform::Scene* s = scene();
    if (!s) return;
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::ACHIEVEMENT_PAGE);
    if (shown) s->Destroy(shown->gameObject());
    Platform::GameObject* list = s->Instantiate("TrophyScrollView", main ? main : &gameObject());
    if (!list) return;
    if (auto* scroll = list->GetComponent<TrophyScroll>()) scroll->Initialize(dataIndex);
}

}  // namespace Modules::Achievement::Scripts

namespace Modules::Achievement::Scripts {

void AchievementController::OnShow() {
    if (!Achievement::instance) {
        ::Main::ProgressWindows::Create("Achievement");
    }
    if (Achievement::instance) Achievement::instance->OnShow();
}

}  // namespace Modules::Achievement::Scripts
