// The templates of the achievement window: the window "Achievement" with its month pager, the
// day list "TrophyScrollView" made for each month, and the recycled items of both lists (a month
// page and a row of three days). Sprites come from the atlas cache when a template is built.
#pragma once

namespace Platform {
class Scene;
}

namespace Modules::Achievement::Scripts {

class AchievementTemplates final {
public:
    /// Sorting order of the window on the "UIWindow" layer: under the level-up window it opens.
    static constexpr int ACHIEVEMENT_ORDER = 5;
    /// Reference units: one month page across, one row of days down.
    static constexpr float PAGE_WIDTH = 230;
    static constexpr float ROW_HEIGHT = 350;

    static void Register(Platform::Scene& scene);
};

}  // namespace Modules::Achievement::Scripts
