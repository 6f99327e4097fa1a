// The round's progress as the headless driver's dump shows it: the level bar's fill, the levels of
// its two trophies, the day best shown, and whether the level-up and treasure windows are open.
#pragma once

#include <nlohmann/json.hpp>

namespace Main {

class ProgressDump final {
public:
    /// {"fill", "trophy1", "trophy2", "day_best", "level_up", "treasure"}; the first four are
    /// null without a game screen.
    static nlohmann::ordered_json Dump();
};

}  // namespace Main
