// Day keys of the boards ("2026-3-7": year, month and day without leading zeros) turned into
// numbers and dates, so that stores can order days, drop old ones and let daily keys expire.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Server::GameDay {

/// Days since 1970-01-01 of a well-formed day key; nothing for anything else.
std::optional<std::int64_t> Number(const std::string& dayKey);
/// The ISO date "2026-03-07" of a day number.
std::string IsoDate(std::int64_t dayNumber);
/// The day key of a day number.
std::string Key(std::int64_t dayNumber);
/// Unix seconds when the day ends on the latest game clock (UTC-8).
std::int64_t LastMoment(std::int64_t dayNumber);

}  // namespace Server::GameDay
