#include "online/RankScroll.h"

#include "online/Rank.h"
#include "online/RankManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ScrollList.h"
#include "platform/engine/Text.h"

namespace Modules::Rank::Scripts {

void RankScroll::Awake() {
    instance = this;
    if (!verticalScroll) verticalScroll = gameObject().GetComponent<Platform::ScrollList>();
    mVerticalDynamicScroll = verticalScroll;
    if (Rank::instance && Rank::instance->main) {
        if (gameObject().parent() != Rank::instance->main)
            gameObject().SetParent(Rank::instance->main, false);
        gameObject().SetLocalPosition({0, OFFSET_Y, 0});
        gameObject().SetLocalScale({1, 1, 1});
    }
}

void RankScroll::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void RankScroll::Initialize(RANK_TYPE rankType) {
    currentRankType = rankType;
    const auto& list = ::Main::RankManager::RankList(rankType);
    _rows.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        _rows.emplace_back(static_cast<std::int32_t>(i + 1), ::Main::RankManager::EntryScore(list[i]),
                           ::Main::RankManager::EntryUsername(list[i]));
    }
    if (Rank::instance && Rank::instance->textEmpty)
        Rank::instance->textEmpty->gameObject().SetActive(_rows.empty());
    if (mVerticalDynamicScroll) {
        mVerticalDynamicScroll->Initiate(std::vector<std::any>(_rows.begin(), _rows.end()),
                                         std::string_view(referenceObject), 0.0f);
    }
}

}  // namespace Modules::Rank::Scripts
