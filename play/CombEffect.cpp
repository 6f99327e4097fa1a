// The material is the count minus one, capped at the last one; a streak shows only from its second move, and
// nothing plays while the effect's object is inactive.
#include "play/CombEffect.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ParticleEmitter.h"

void CombEffect::Awake() {
    _particleSystems = gameObject().GetComponentsInChildren<Platform::ParticleEmitter>(true);
    for (auto* p : _particleSystems) p->playOnAwake = false;
    if (!continuousRenderer && !_particleSystems.empty()) continuousRenderer = _particleSystems.front();
}

void CombEffect::Show(int continuousIndex, bool streak) {
    const int materials = static_cast<int>(continuousMaterials.size());
    const int level = std::min(continuousIndex - 1, materials - 1);
    _lastLevel = -1;
    if (streak ? level <= 0 : level < 0) return;
    _lastLevel = level;
    if (continuousRenderer) {
        continuousRenderer->sprite = continuousMaterials[level].sprite;
        continuousRenderer->startColor = continuousMaterials[level].color;
        continuousRenderer->endColor = continuousMaterials[level].color.WithAlpha(0.0f);
    }
    if (!gameObject().activeInHierarchy()) return;
    for (auto* p : _particleSystems) p->Play();
}
