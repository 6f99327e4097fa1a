// A service stepped by the scene in every frame besides the scripts, such as the physics world:
// PreUpdate runs before the scripts' Update (step the world, queue contact events there and
// deliver them), PostUpdate after the tweens and LateUpdate (copy transforms back).
#pragma once

namespace Platform {

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// deltaSeconds is the clock's scaled frame time.
    virtual void PreUpdate(float deltaSeconds) = 0;
    virtual void PostUpdate(float deltaSeconds) { (void)deltaSeconds; }
};

}  // namespace Platform
