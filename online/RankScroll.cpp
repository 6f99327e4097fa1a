// Rows are made once from the cached list when the view is initialised, numbered from place 1 in list order,
// and handed to the recycling scroll list; the view is never refilled with another board.
#include "online/RankScroll.h"

#include "engine/GameObject.h"
#include "engine/ScrollList.h"
#include "engine/Text.h"
#include "online/RankManager.h"

namespace Modules::Rank::Scripts {

void RankScroll::Awake() {
    RegisterInstance(*this);
    if (!verticalScroll) verticalScroll = gameObject().GetComponent<Platform::ScrollList>();
    mVerticalDynamicScroll = verticalScroll;
}

void RankScroll::OnDestroy() {
    UnregisterInstance();
}

void RankScroll::Initialize(RANK_TYPE rankType) {
    currentRankType = rankType;
    const auto& list = ::Main::RankManager::RankList(rankType);
    _rows.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        _rows.emplace_back(static_cast<std::int32_t>(i + 1), ::Main::RankManager::EntryScore(list[i]),
                           ::Main::RankManager::EntryUsername(list[i]), rankType);
    }
    if (mVerticalDynamicScroll) {
        mVerticalDynamicScroll->Initiate(std::vector<std::any>(_rows.begin(), _rows.end()),
                                         std::string_view(referenceObject), 0.0f);
    }
}

}  // namespace Modules::Rank::Scripts
