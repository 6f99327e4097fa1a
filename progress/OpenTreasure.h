// The treasure window: a chest that bursts open, its sound half a second in, the props it holds
// ("X1") two seconds in, and gone after four. The prop is the player's the moment it opens.
#pragma once

#include "engine/SceneSingleton.h"
#include "platform/ui/BaseBehaviour.h"

namespace Platform {
class ClipAnimation;
class ParticleEmitter;
class Text;
}  // namespace Platform

namespace Modules::OpenTreasure::Scripts {

class OpenTreasure final : public ::Main::BaseBehaviour, public Platform::SceneSingleton<OpenTreasure> {
public:
    static constexpr const char* TEMPLATE = "OpenTreasure";
    static constexpr double SOUND_DELAY = 0.5;
    static constexpr double COUNT_DELAY = 2.0;
    static constexpr double HIDE_DELAY = 4.0;

    Platform::ParticleEmitter* particle = nullptr;
    Platform::ClipAnimation* animationTreasure = nullptr;
    Platform::Text* textPropCount = nullptr;

    /// One prop for every level.
    static int CreatePropCount(int level);

    void OnShow(int level);
    /// Hides at once; the sound, the count and the hide still come on time.
    void OnClose();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Modules::OpenTreasure::Scripts
