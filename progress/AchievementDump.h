// The achievement window as the headless dump sees it: the window, its month pager and the day
// list read together, kept apart from the window so that the window and its pager, which tells
// it the page, do not include each other.
#pragma once

#include <nlohmann/json.hpp>

namespace Modules::Achievement::Scripts {

class AchievementDump final {
public:
    /// Null without a window, else whether it is shown, the centred page and its month, the
    /// month of the day list and its days on screen with their levels.
    static nlohmann::ordered_json Dump();
};

}  // namespace Modules::Achievement::Scripts
