// Reads and writes the "props" members of the archive directly, so the countdown and the day check survive a
// restart; SecondOfDay is on the game clock, the same one the countdown end was taken from.
#include "progress/CountDown.h"

#include "progress/ArchiveValue.h"
#include "progress/DayKey.h"
#include "progress/Helper.h"

namespace Main {

std::string CountDown::GetCurrentDate() {
    return DayKey::Today();
}

bool CountDown::IsNewDay(std::initializer_list<std::string_view> path) {
    const std::string today = GetCurrentDate();
    const std::string stored = ArchiveValue::GetString(path);
    const std::string latest = DayKey::Upgrade(stored);
    const int order = DayKey::Compare(today, latest);
    if (order == 0 && stored != latest) ArchiveValue::SetString(path, latest);
    if (order == 0) return false;
    DayKey::CheckClock(latest);
    // A clock set back is still on the latest day seen: its props and hints were counted there.
    if (order < 0) return false;
    ArchiveValue::SetString(path, today);
    return true;
}

bool CountDown::IsSameDay() {
    if (!IsNewDay({"props", "obtain_props_last_day"})) return true;
    SetCountDownStatus(true);
    return false;
}

void CountDown::SetCountDownStatus(bool status) {
    ArchiveValue::SetBool({"props", "count_down_finish"}, status);
    ArchiveValue::SetInt({"props", "count_down_start_time"}, 0);
}

std::int32_t CountDown::CountDownTime() {
    const std::int32_t stored = ArchiveValue::GetInt({"props", "count_down_start_time"});
    if (stored != 0) return stored;
    const std::int32_t end = TickTime + SecondOfDay();
    ArchiveValue::SetInt({"props", "count_down_start_time"}, end);
    return end;
}

bool CountDown::GetCountDownStatus() {
    return ArchiveValue::GetBool({"props", "count_down_finish"});
}

void CountDown::ResetSaveBoxGuideLimit() {
    if (IsNewDay({"newbie", "save_box_guide_lastday"}))
        ArchiveValue::SetInt({"newbie", "current_save_box_count_guide"}, 0);
}

std::int32_t CountDown::SecondOfDay() {
    return Helper::CreateDateTime().SecondOfDay();
}

}  // namespace Main
