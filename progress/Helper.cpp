// The game clock is the real clock shifted by the region's offset, set from above through
// SetRegionOffsetHours; scores past 999999 are written as one decimal of K or M, cut, never rounded.
#include "progress/Helper.h"

#include "platform/Clock.h"

namespace Main {

namespace {
int regionOffsetHours = -8;
}

Platform::DateTime Helper::CreateDateTime() {
    return Platform::Clock::Current().UtcNow().AddHours(regionOffsetHours);
}

void Helper::SetRegionOffsetHours(int hours) {
    regionOffsetHours = hours;
}

std::string Helper::CreateDayKey(const Platform::DateTime& date) {
    return std::to_string(date.Month()) + "-" + std::to_string(date.Day());
}

std::string Helper::CreateFullDateKey(const Platform::DateTime& date) {
    return std::to_string(date.Year()) + "-" + std::to_string(date.Month()) + "-" +
           std::to_string(date.Day());
}

std::string Helper::CreateScoreString(std::int64_t score) {
    if (score <= 999999) return std::to_string(score);
    if (score < 10000000)
        return std::to_string(score / 1000) + "." + std::to_string(score % 1000 / 100) + "K";
    return std::to_string(score / 1000000) + "." + std::to_string(score % 1000000 / 100000) + "M";
}

void Helper::RePlaceName(Platform::GameObject& object) {
    static constexpr std::string_view CLONE = "(Clone)";
    std::string name = object.name();
    for (auto at = name.find(CLONE); at != std::string::npos; at = name.find(CLONE, at))
        name.erase(at, CLONE.size());
    object.SetName(std::move(name));
}

}  // namespace Main
