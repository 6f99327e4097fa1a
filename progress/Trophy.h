// A level 0..50 as a trophy: one of ten cups (five levels each) with one to five stars lit, or
// the empty place for level 0. The level bar, the rank notices and rows, the level-up window and
// the achievement pages all draw levels through this one component; Build makes its tree.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/SpriteAtlas.h"
#include "engine/Vector2.h"

namespace Platform {
class GameObject;
class Image;
class Scene;
}  // namespace Platform

namespace Modules::Achievement::Scripts {

class Trophy final : public Platform::Component {
public:
    static constexpr int TIERS = 10;
    static constexpr int STARS = 5;
    /// Seconds before the first star pops in, between two stars, and of one pop.
    static constexpr float STAR_DELAY = 0.35f;
    static constexpr float STAR_STEP = 0.2f;
    static constexpr float STAR_POP = 0.35f;

    Platform::Image* imageTrophyShadow = nullptr;
    Platform::Image* imageTrophy = nullptr;
    /// Sprites "Trophy_1" .. "Trophy_10".
    std::shared_ptr<const Platform::SpriteAtlas> atlasTrophies;
    std::vector<Platform::GameObject*> listStar;
    int level = 0;

    /// The cup of a level: 1..10, 0 for level 0 and below.
    static int Tier(int level);
    /// Stars lit for a level: 1..5, 0 for level 0 and below.
    static int Stars(int level);

    /// A trophy named name under parent, centred at centre (reference units), its cup size
    /// units square with the stars in a row below it; sprites from the "trophy" and "ui" atlases.
    static Trophy& Build(Platform::Scene& scene, Platform::GameObject& parent, const std::string& name,
                         Platform::Vector2 centre, float size);

    /// Shows level: the empty place for 0, else its cup and stars; anima pops the stars in one
    /// after the other; setNativeSize gives the cup the sprite's own size.
    void SetTrophy(int level, bool anima, bool setNativeSize);
    int GetLevel() const { return level; }
    /// Stars shown now (an animation still running counts only those already shown).
    int LitStars() const;

protected:
    void OnDestroy() override;

private:
    void StopStars();
    void LayStars(int lit);
    bool _popping = false;
    /// Star layout made by Build: spacing, height under the cup's centre and the arc's rise.
    float _starStep = 0, _starY = 0, _starArc = 0;
};

}  // namespace Modules::Achievement::Scripts
