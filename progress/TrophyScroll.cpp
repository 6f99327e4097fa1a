// Rows ask for their days every frame, so a day total that is not a number is read quietly as level 0 instead
// of logging a line each frame.
#include "progress/TrophyScroll.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Text.h"
#include "progress/AchievementHelper.h"
#include "progress/ArchiveManager.h"
#include "progress/Helper.h"
#include "progress/LevelUpController.h"
#include "progress/ScoreManager.h"
#include "progress/Trophy.h"

namespace Modules::Achievement::Scripts {

void TrophyScroll::Awake() {
    RegisterInstance(*this);
    gameObject().SetLocalPosition({0, -65, 0});
    gameObject().SetLocalScale({1, 1, 1});
}

void TrophyScroll::OnDestroy() {
    UnregisterInstance();
}

int TrophyScroll::DaysInMonth() const {
    return Platform::DateTime::DaysInMonth(currentDateTime.Year(), currentDateTime.Month());
}

// The month is stored before the list is filled, because the rows take their days from
// currentDateTime. It is set even when no scroll list is attached.
void TrophyScroll::Initialize(int index) {
    dateIndex = index;
    const std::string month = Helper::GetDateStringByDateIndex(index);
    currentDateTime = Helper::GetDateTimeByDateIndex(index);
    // Rounds up so that a part-filled last row counts: 31 days give 11 rows, 28 give 10.
    const int rows = (DaysInMonth() + DAYS_PER_ROW - 1) / DAYS_PER_ROW;
    // The records are blank; the list needs only their number, as rows work from their index.
    mData.assign(static_cast<std::size_t>(rows), TrophyScrollData{});
    if (!verticalScroll) return;
    verticalScroll->Initiate(std::vector<std::any>(mData.begin(), mData.end()), referenceObject, 0);
    const Platform::DateTime today = ::Main::Helper::CreateDateTime();
    // Matches only if the helper writes the month without a leading zero, as to_string does here.
    if (month == std::to_string(today.Year()) + "-" + std::to_string(today.Month()))
        verticalScroll->MoveToIndex(RowOfDay(today.Day()), TODAY_SECONDS);
}

namespace {

/// The trophy level of a day's stored total; 0 without one. Read quietly: rows ask every frame,
/// so a member that is not a number shows the empty place without a log line each time.
int DayLevel(const std::string& key) {
    const auto& archive = ::Main::ArchiveManager::archive;
    if (!archive.is_object()) return 0;
    const auto days = archive.find("achievement");
    if (days == archive.end() || !days->is_object()) return 0;
    const auto day = days->find(key);
    if (day == days->end()) return 0;
    std::int64_t total = 0;
    // Unsigned is tested first because is_number_integer accepts unsigned numbers too. Values
    // above INT64_MAX are capped, as the cast would turn them negative. Floats are held within
    // 9.0e18, inside the 64-bit range, and NaN counts as no total.
    if (day->is_number_unsigned())
        total = static_cast<std::int64_t>(std::min<std::uint64_t>(day->get<std::uint64_t>(), INT64_MAX));
    else if (day->is_number_integer())
        total = day->get<std::int64_t>();
    else if (day->is_number_float() && !std::isnan(day->get<double>()))
        total = static_cast<std::int64_t>(std::clamp(day->get<double>(), -9.0e18, 9.0e18));
    else
        return 0;
    return static_cast<int>(::Main::ScoreManager::CreateScoreDayTotalLevel(total)["level"]);
}

}  // namespace

// The list the row hangs under comes first; the shared instance is only a fallback, and the result
// can be null.
const TrophyScroll* TrophyScrollDynamicObject::List() const {
    if (const auto* list = gameObject().GetComponentInParent<TrophyScroll>()) return list;
    return TrophyScroll::instance;
}

// Redraws at once, so a recycled row does not wait for its next Update to drop its former days.
void TrophyScrollDynamicObject::UpdateScrollObject(const std::any&, int index) {
    currentIndex = index;
    Redraw();
}

void TrophyScrollDynamicObject::Update() {
    Redraw();
}

void TrophyScrollDynamicObject::Redraw() {
    const TrophyScroll* list = List();
    if (!list || currentIndex < 0) return;
    const Platform::DateTime& first = list->currentDateTime;
    const int days = list->DaysInMonth();
    for (std::size_t i = 0; i < listTrophy.size(); ++i) {
        Trophy* trophy = listTrophy[i];
        if (!trophy) continue;
        // Row 2, place 1 is day 2 * 3 + 1 + 1 = 8. In a 31-day month row 10 holds day 31, and its
        // other two places are hidden.
        const int day = currentIndex * TrophyScroll::DAYS_PER_ROW + static_cast<int>(i) + 1;
        // Set both ways, because a recycled row may have hidden this place for another month.
        trophy->gameObject().SetActive(day <= days);
        if (day > days) continue;
        if (i < listTextDate.size() && listTextDate[i])
            listTextDate[i]->SetText(std::to_string(first.Month()) + "-" + std::to_string(day));
        const std::string key = ::Main::Helper::CreateFullDateKey(
            Platform::DateTime::FromParts(first.Year(), first.Month(), day));
        // Not animated: SetTrophy cancels pending star pops on each call, so a redraw every frame
        // would keep the stars from ever appearing.
        trophy->SetTrophy(DayLevel(key), false, true);
    }
}

// Uses the level last drawn, so an empty place opens nothing, and an id outside the row is
// ignored.
void TrophyScrollDynamicObject::OnClickTrophy(int trophyId) {
    if (trophyId < 0 || trophyId >= static_cast<int>(listTrophy.size()) || !listTrophy[trophyId]) return;
    const int level = listTrophy[trophyId]->GetLevel();
    if (level > 0) Modules::LevelUp::Scripts::LevelUpController::OnShow(level);
}

}  // namespace Modules::Achievement::Scripts
