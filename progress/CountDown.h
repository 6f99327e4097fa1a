// The day rollover and the one-hour countdown of the free rotate props, both on the game clock
// and both kept in the archive under "props", so a countdown survives closing the window and
// restarting the game. The countdown end is a time of day in seconds (it may pass 86400 when it
// started in the last hour of a day; the new day's first check then makes the next prop free).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Main {

class CountDown final {
public:
    /// The countdown length in seconds.
    static constexpr std::int32_t TickTime = 3600;

    /// Today's day key on the game clock, e.g. "2026-12-23".
    static std::string GetCurrentDate();
    /// True on the day of the last check, and on any day before it (a clock set back grants
    /// nothing again); the first check of a later day stores the day, makes the next prop free
    /// and answers false.
    static bool IsSameDay();
    /// "count_down_finish" = status, and no countdown end stored.
    static void SetCountDownStatus(bool status);
    /// The stored countdown end in seconds of the game clock's day; none stored: one is started
    /// now (TickTime from now) and stored.
    static std::int32_t CountDownTime();
    /// The countdown has run out: the next prop is free.
    static bool GetCountDownStatus();
    /// A new day for the save-box hint counter.
    static void ResetSaveBoxGuideLimit();
    /// The game clock's time of day in seconds, 0 .. 86399.
    static std::int32_t SecondOfDay();

private:
    /// True, with today stored at path, when today lies after the day stored there.
    static bool IsNewDay(std::initializer_list<std::string_view> path);
};

}  // namespace Main
