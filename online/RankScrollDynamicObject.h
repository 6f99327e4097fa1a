// One row view of the leaderboard list, recycled as the list scrolls; the rank screen's own row
// is one more of these, drawn the same way. Places 1 to 3 show a medal instead of a number, an
// unranked row shows "100+", and the trophy is the level of the row's score in the level table
// of the leaderboard shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/ScrollList.h"
#include "online/RankScrollData.h"
#include "online/RankType.h"

namespace Platform {
class GameObject;
class Text;
}  // namespace Platform

namespace Modules::Achievement::Scripts {
class Trophy;
}

namespace Modules::Rank::Scripts {

class RankScrollDynamicObject final : public Platform::Component, public Platform::ScrollListItem {
public:
    /// The pool and template name of a row.
    static constexpr const char* POOL_NAME = "RankScrollDynamicObject";

    Platform::Text* usernameText = nullptr;
    Platform::Text* rankText = nullptr;
    Platform::Text* scoreText = nullptr;
    Platform::GameObject* rank1 = nullptr;
    Platform::GameObject* rank2 = nullptr;
    Platform::GameObject* rank3 = nullptr;
    Modules::Achievement::Scripts::Trophy* trophy = nullptr;

    /// Draws one row.
    void UpdateByItem(const RankScrollData& item);
    void UpdateScrollObject(const std::any& record, int index) override;

    /// The rank text of a row: the place in decimal, "100+" when unranked.
    static std::string RankText(std::int32_t rank);
    /// The trophy level of a score on a leaderboard: the total table for the all-time total, the
    /// day-total table for today's total, the highest-score table otherwise (also with none).
    static int TrophyLevel(std::optional<RANK_TYPE> type, std::int64_t score);

protected:
    void Awake() override;

private:
    void FindChildren();
};

}  // namespace Modules::Rank::Scripts
