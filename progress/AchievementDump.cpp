// Reads the window, the pager's page and the day list's trophies into one dump section, from outside all
// three, so the window and its pager need not include each other for the headless driver.
#include "progress/AchievementDump.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/ScrollList.h"
#include "engine/Text.h"
#include "progress/Achievement.h"
#include "progress/AchievementHelper.h"
#include "progress/AchievementScroll.h"
#include "progress/Trophy.h"
#include "progress/TrophyScroll.h"

namespace Modules::Achievement::Scripts {

namespace {

// Rows are placed by index times their own height, which holds while all rows are equally high.
// With height 350, a scroll position of 400 and a view of 1050, row 1 spans -50 to 300 and row 4
// starts at 1000, so rows 1 to 4 are reported and rows 0 and 5 are not.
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
        // A row that only touches an edge of the view counts as off screen.
        if (top + height <= 0 || top >= view) continue;
        for (std::size_t i = 0; i < item->listTrophy.size(); ++i) {
            const Trophy* trophy = item->listTrophy[i];
            // Hidden cups are passed over, so a row can yield fewer entries than it has columns.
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

nlohmann::ordered_json AchievementDump::Dump() {
    const Achievement* window = Achievement::instance;
    if (!window) return nullptr;
    nlohmann::ordered_json out = {{"shown", window->gameObject().activeInHierarchy()}};
    if (const AchievementScroll* pager = AchievementScroll::instance) {
        // The pager's items change this index while the strip is still sliding, so month can
        // differ from listMonth until it settles.
        out["page"] = pager->currentCentralizedIndex;
        out["month"] = Helper::GetDateStringByDateIndex(pager->currentCentralizedIndex);
        out["turnLeft"] = pager->turnLeft && pager->turnLeft->interactable;
        out["turnRight"] = pager->turnRight && pager->turnRight->interactable;
    }
    const TrophyScroll* list = TrophyScroll::instance;
    // A negative dateIndex has to be kept out here because the month text would not reject it: -1
    // would read as 2020-12.
    if (list && list->dateIndex >= 0) {
        out["listMonth"] = Helper::GetDateStringByDateIndex(list->dateIndex);
        // Counts all records of the list, while days holds only what is on screen.
        out["rows"] = list->mData.size();
        out["days"] = DumpDays(*list);
    }
    return out;
}

}  // namespace Modules::Achievement::Scripts
