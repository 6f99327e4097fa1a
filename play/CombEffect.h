// The combo effect (lines cleared by one move) and the streak effect (consecutive clearing
// moves): one particle burst whose look, its "material", steps up with the count.
#pragma once

#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/SpriteAtlas.h"

namespace Platform {
class ParticleEmitter;
}

/// The look of one level: particle picture and tint.
struct CombMaterial {
    Platform::Sprite sprite;
    Platform::Color color;
};

class CombEffect final : public Platform::Component {
public:
    Platform::ParticleEmitter* continuousRenderer = nullptr;
    std::vector<CombMaterial> continuousMaterials;

    /// continuousIndex: lines of the move (combo) or consecutive clearing moves (streak). The
    /// combo shows from 1, the streak from 2; counts past the materials use the last one.
    void Show(int continuousIndex, bool streak);
    /// The material level the last Show used, -1 when it showed nothing.
    int lastLevel() const { return _lastLevel; }

protected:
    void Awake() override;

private:
    std::vector<Platform::ParticleEmitter*> _particleSystems;
    int _lastLevel = -1;
};
