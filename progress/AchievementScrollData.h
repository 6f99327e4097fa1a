// The records behind the achievement window's two lists: one per month page of the pager (read
// from the text resource "achievement_scroll_data", neither field used by the window), and one
// empty record per row of three days.
#pragma once

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>

namespace Modules::Achievement::Scripts {

struct AchievementScrollData {
    int id = 0;
    bool fake = false;
};

/// Missing members keep their defaults, unknown ones are ignored; a member of the wrong type
/// throws nlohmann::json::type_error, which the reader of the resource turns into an error.
inline void from_json(const nlohmann::json& j, AchievementScrollData& d) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a page record must be an object", &j);
    if (j.contains("id")) {
        const auto& id = j.at("id");
        // Whole numbers in int range only: a cast of 1e30 or 2^40 would not be a page id.
        const bool whole = id.is_number_integer() &&
                           (id.is_number_unsigned()
                                ? id.get<std::uint64_t>() <= INT_MAX
                                : id.get<std::int64_t>() >= INT_MIN && id.get<std::int64_t>() <= INT_MAX);
        if (!whole) throw nlohmann::json::type_error::create(302, "a page id must be an int", &id);
        d.id = static_cast<int>(id.get<std::int64_t>());
    }
    if (j.contains("fake")) d.fake = j.at("fake").get<bool>();
}

struct TrophyScrollData {};

}  // namespace Modules::Achievement::Scripts
