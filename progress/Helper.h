// Shared helpers of the progress layer: the game clock that every day-based rule reads, the day
// keys made from it, the compact score text of every score display, and two small helpers for
// objects made from templates.
#pragma once

#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "platform/DateTime.h"

namespace Main {

class Helper final {
public:
    /// The game clock: UTC now from the installed clock plus the region's offset, +8 hours for
    /// domestic players and -8 for overseas ones. The device's zone plays no part.
    static Platform::DateTime CreateDateTime();
    /// The region's offset of the game clock in hours; -8 (overseas) until the host bridge, which
    /// knows the region, sets it.
    static void SetRegionOffsetHours(int hours);

    /// "{0}-{1}": month and day without leading zeros or year, e.g. "3-7".
    static std::string CreateDayKey(const Platform::DateTime& date);
    /// "{0}-{1}-{2}": year, month and day without leading zeros, e.g. "2021-3-7".
    static std::string CreateFullDateKey(const Platform::DateTime& date);

    /// Plain digits up to 999999, then "1234.5K" up to 9999999, then "12.3M"; never rounded up.
    static std::string CreateScoreString(std::int64_t score);

    /// Removes every "(Clone)" from the object's name, as templates name their copies.
    static void RePlaceName(Platform::GameObject& object);
    /// The object's component of kind T, attached first when it has none.
    template <class T>
    static T& GetOrAddComponent(Platform::GameObject& object) {
        return object.GetOrAddComponent<T>();
    }
};

}  // namespace Main
