// Reads and writes the "props" members of the archive directly, so the countdown and the day check survive a
// restart; SecondOfDay is on the game clock, the same one the countdown end was taken from.
#include "progress/CountDown.h"

#include "progress/ArchiveValue.h"
#include "progress/Helper.h"

namespace Main {

std::string CountDown::GetCurrentDate() {
    return Helper::CreateDayKey(Helper::CreateDateTime());
}

bool CountDown::IsSameDay() {
    const std::string today = GetCurrentDate();
    if (ArchiveValue::GetString({"props", "obtain_props_last_day"}) == today) return true;
    ArchiveValue::SetString({"props", "obtain_props_last_day"}, today);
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
    const std::string today = GetCurrentDate();
    if (ArchiveValue::GetString({"newbie", "save_box_guide_lastday"}) == today) return;
    ArchiveValue::SetString({"newbie", "save_box_guide_lastday"}, today);
    ArchiveValue::SetInt({"newbie", "current_save_box_count_guide"}, 0);
}

std::int32_t CountDown::SecondOfDay() {
    return Helper::CreateDateTime().SecondOfDay();
}

}  // namespace Main
