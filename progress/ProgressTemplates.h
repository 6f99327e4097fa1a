// The interface of the round's progress, built by our own code: the game screen's top bar (round
// score, today's best, the level bar between two trophies with its treasure and celebrations,
// and the two rank notices), and the templates of the level-up and treasure windows. Sprites come
// from the generated atlases "ui", "fx", "trophy" and "roman".
#pragma once

namespace Platform {
class GameObject;
class Scene;
}  // namespace Platform

namespace Main {

class ProgressTemplates final {
public:
    /// Sorting order of the two windows on the "UIWindow" layer, and of the rank notices, which
    /// must show above the board's pieces but under any window.
    static constexpr int WINDOW_ORDER = 10;
    static constexpr int NOTICE_ORDER = -50;

    /// Registers "LevelUp" and "OpenTreasure" and makes scene the windows' scene.
    static void Register(Platform::Scene& scene);
    /// Fills the game screen's "Top" with the score displays and the level bar.
    static void BuildTop(Platform::Scene& scene, Platform::GameObject& top);
    /// Adds the rank notices to the game screen's root, drawn above the board.
    static void BuildNotices(Platform::Scene& scene, Platform::GameObject& root);
};

}  // namespace Main
