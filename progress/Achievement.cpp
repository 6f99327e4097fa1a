#include "progress/Achievement.h"

#include "platform/engine/Button.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "progress/AchievementHelper.h"
#include "progress/AchievementScroll.h"
#include "progress/Audio.h"
#include "progress/ProgressWindows.h"
#include "progress/Trophy.h"
#include "progress/TrophyScroll.h"

namespace Modules::Achievement::Scripts {

void Achievement::Awake() {
    instance = this;
    gameObject().SetActive(false);
}

void Achievement::OnDestroy() {
    if (instance == this) instance = nullptr;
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

namespace {

nlohmann::ordered_json DumpDays(const TrophyScroll& list) {
    nlohmann::ordered_json days = nlohmann::ordered_json::array();
    const Platform::ScrollList* rows = list.verticalScroll;
    if (!rows) return days;
    const float view = list.gameObject().size().y;
    for (int r = 0; r < static_cast<int>(rows->count()); ++r) {
        const Platform::GameObject* row = rows->ItemAt(r);
        const auto* item = row ? row->GetComponent<TrophyScrollDynamicObject>() : nullptr;
        if (!item) continue;
        const float height = row->size().y;
        const float top = r * height - rows->scrollPosition();
        if (top + height <= 0 || top >= view) continue;
        for (std::size_t i = 0; i < item->listTrophy.size(); ++i) {
            const Trophy* trophy = item->listTrophy[i];
            if (!trophy || !trophy->gameObject().activeSelf()) continue;
            const std::string date = i < item->listTextDate.size() && item->listTextDate[i]
                                         ? item->listTextDate[i]->text()
                                         : std::string();
            days.push_back({{"row", r}, {"date", date}, {"level", trophy->GetLevel()}});
        }
    }
    return days;
}

}  // namespace

nlohmann::ordered_json Achievement::Dump() {
    if (!instance) return nullptr;
    nlohmann::ordered_json out = {{"shown", instance->gameObject().activeInHierarchy()}};
    if (const AchievementScroll* pager = AchievementScroll::instance) {
        out["page"] = pager->currentCentralizedIndex;
        out["month"] = Helper::GetDateStringByDateIndex(pager->currentCentralizedIndex);
        out["turnLeft"] = pager->turnLeft && pager->turnLeft->interactable;
        out["turnRight"] = pager->turnRight && pager->turnRight->interactable;
    }
    const TrophyScroll* list = TrophyScroll::instance;
    if (list && list->dateIndex >= 0) {
        out["listMonth"] = Helper::GetDateStringByDateIndex(list->dateIndex);
        out["rows"] = list->mData.size();
        out["days"] = DumpDays(*list);
    }
    return out;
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
