// The level-up window: the completed level as its trophy with the stars popping in, the tier's
// name, the step within the tier as a Roman numeral and the tier's own sparkle. Closing it may
// bring the settings hint of the new-player guide.
#pragma once

#include <memory>
#include <vector>

#include "engine/SceneSingleton.h"
#include "engine/SpriteAtlas.h"
#include "platform/ui/BaseBehaviour.h"
#include "progress/TrophySlot.h"

namespace Platform {
class GameObject;
class Image;
class Text;
}  // namespace Platform

namespace Modules::LevelUp::Scripts {

class LevelUp final : public ::Main::BaseBehaviour, public Platform::SceneSingleton<LevelUp> {
public:
    static constexpr const char* TEMPLATE = "LevelUp";

    /// The panel that scales in.
    Platform::GameObject* main = nullptr;
    /// One sparkle per trophy tier, tier 1 first.
    std::vector<Platform::GameObject*> listParticles;
    ::Main::TrophySlot trophy;
    Platform::Text* textLevel = nullptr;
    /// Sprites "1" to "5".
    std::shared_ptr<const Platform::SpriteAtlas> spriteAtlasRoman;
    Platform::Image* imageRoman = nullptr;

    /// The tier of a level: 1..10, five levels each.
    static int Tier(int level);
    /// The step within its tier: 1..5.
    static int Step(int level);

    /// level 1..50; other values are shown as the nearest of them.
    void OnShow(int level);
    void OnClose();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Modules::LevelUp::Scripts
