// The days of one month in rows of three, each day the trophy of its day total. Made anew from
// the template "TrophyScrollView" for every month the pager shows; the rows recycle, and every
// row on screen reads its three days from the archive each frame, so the trophies follow the
// archive without being stored anywhere.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneSingleton.h"
#include "engine/ScrollList.h"
#include "platform/DateTime.h"
#include "progress/AchievementScrollData.h"

namespace Platform {
class Text;
}

namespace Modules::Achievement::Scripts {

class Trophy;

class TrophyScroll final : public Platform::Component, public Platform::SceneSingleton<TrophyScroll> {
public:
    static constexpr int DAYS_PER_ROW = 3;
    /// Seconds of the glide to today's row.
    static constexpr float TODAY_SECONDS = 1.0f;

    Platform::ScrollList* verticalScroll = nullptr;
    /// Row template name.
    std::string referenceObject = "TrophyScrollDynamicObject";
    std::vector<TrophyScrollData> mData;
    /// The month page shown; -1 before Initialize.
    int dateIndex = -1;
    /// The first day of that month.
    Platform::DateTime currentDateTime;

    /// Fills the list with the rows of month page index; in the game clock's month it glides
    /// to the row holding today.
    void Initialize(int index);
    int DaysInMonth() const;
    /// The row holding a day of the month (1..31).
    static int RowOfDay(int day) { return (day - 1) / DAYS_PER_ROW; }

protected:
    void Awake() override;
    void OnDestroy() override;
};

/// One row of three days.
class TrophyScrollDynamicObject final : public Platform::Component, public Platform::ScrollListItem {
public:
    std::vector<Trophy*> listTrophy;
    std::vector<Platform::Text*> listTextDate;
    int currentIndex = -1;

    void UpdateScrollObject(const std::any& record, int index) override;
    /// A tap on trophy trophyId (0..2) of this row: the level-up window for a lit trophy.
    void OnClickTrophy(int trophyId);

protected:
    void Update() override;

private:
    const TrophyScroll* List() const;
    void Redraw();
};

}  // namespace Modules::Achievement::Scripts
