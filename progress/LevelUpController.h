// Opens the level-up window: from the level bar when a level is completed, and from a trophy of
// the achievement pages. The window is made from its template on first use and then reused.
#pragma once

namespace Modules::LevelUp::Scripts {

class LevelUpController final {
public:
    /// level 1..50.
    static void OnShow(int level);
};

}  // namespace Modules::LevelUp::Scripts
