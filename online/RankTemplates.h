// The window templates of the rank screen: "Rank" (carrying its first list view),
// "RankScrollView" (a list view) and "RankScrollDynamicObject" (a row), laid out in reference
// units over the interface atlas.
#pragma once

namespace Platform {
class Scene;
}

namespace Main {

class RankTemplates final {
public:
    /// Sorting order of the rank screen on the "UIWindow" layer.
    static constexpr int RANK_ORDER = 50;

    static void Register(Platform::Scene& scene);
};

}  // namespace Main
