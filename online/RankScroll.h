// The leaderboard list of the rank screen: one leaderboard's cached entries as recycled rows.
// The screen makes it under its panel, destroys it and makes a new one for every switch of
// leaderboard, so one list view shows one leaderboard for its whole life.
#pragma once

#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneSingleton.h"
#include "online/RankScrollData.h"
#include "online/RankType.h"

namespace Platform {
class ScrollList;
}

namespace Modules::Rank::Scripts {

class RankScroll final : public Platform::Component, public Platform::SceneSingleton<RankScroll> {
public:
    /// Where the list view stands under the screen's panel, in reference units; its template
    /// places it there.
    static constexpr float OFFSET_Y = -60.0f;

    /// The leaderboard shown; empty before Initialize.
    std::optional<RANK_TYPE> currentRankType;
    Platform::ScrollList* verticalScroll = nullptr;
    /// The row template's name.
    const char* referenceObject = "RankScrollDynamicObject";
    Platform::ScrollList* mVerticalDynamicScroll = nullptr;

    /// Fills the list from the cached leaderboard of rankType, in cache order.
    void Initialize(RANK_TYPE rankType);
    /// The rows as last filled.
    const std::vector<RankScrollData>& rows() const { return _rows; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<RankScrollData> _rows;
};

}  // namespace Modules::Rank::Scripts
