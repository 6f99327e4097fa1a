// Pools grow only when a clear needs more effects than before, and a reused effect is restarted by switching
// its animation off and on and playing its particles again; vertical lines have pools of their own.
#include "play/EliminateEffect.h"

#include "engine/GameObject.h"
#include "engine/ParticleEmitter.h"
#include "engine/Scene.h"

namespace {
const std::vector<Platform::GameObject*> kNoPool;
}

void EliminateEffect::Awake() {
    RegisterInstance(*this);
}

void EliminateEffect::OnDestroy() {
    UnregisterInstance();
}

// Looks the key up with find rather than operator[], so asking for a key that was never shown adds
// no pool and yields the shared empty list.
const std::vector<Platform::GameObject*>& EliminateEffect::Pool(int key) const {
    auto it = _pools.find(key);
    return it == _pools.end() ? kNoPool : it->second;
}

Platform::GameObject* EliminateEffect::MakeEffect(int effectType, bool isRotate) {
    // The new effect becomes a child of this object; a failed instantiation gives null, which
    // OnShow must not put into a pool.
    Platform::GameObject* fx = scene()->Instantiate(effectTemplates[effectType], &gameObject());
    if (!fx) return nullptr;
    if (isRotate) fx->SetLocalRotation(fx->localRotation() - 90.0f);
    for (auto* p : fx->GetComponentsInChildren<Platform::ParticleEmitter>(true)) {
        p->SetSortingLayerName("Block");
        p->playOnAwake = false;
    }
    return fx;
}

void EliminateEffect::OnShow(int effectType, int count, const std::vector<Platform::Vector3>& vecPos,
                             bool isRotate) {
    // The type indexes the four-entry template array, so anything outside 0..3 has to stop here.
    if (effectType < 0 || effectType > 3 || !scene()) return;
    _showFxEffectType = effectType;
    _showFxEffect = effectTemplates[effectType];
    if (count > 0) _lastKind = _showFxEffect;
    // Vertical lines of type 1 use key 5, so an object turned once in MakeEffect is never handed
    // out for a row.
    const int key = isRotate ? effectType + 4 : effectType;
    auto& pool = _pools[key];
    // The shorter of count and vecPos wins. With two pooled objects and three positions, indexes 0
    // and 1 are reused and only index 2 is made.
    for (int i = 0; i < count && i < static_cast<int>(vecPos.size()); ++i) {
        if (static_cast<int>(pool.size()) <= i) {
            Platform::GameObject* fx = MakeEffect(effectType, isRotate);
            if (!fx) return;
            pool.push_back(fx);
        }
        Platform::GameObject& fx = *pool[i];
        fx.SetPosition(vecPos[i]);
        if (effectType <= 1) {
            if (auto* ani = fx.Find("guadian/fx_xiaochu_ani")) {
                ani->SetActive(false);
                ani->SetActive(true);
            }
        }
        for (auto* p : fx.GetComponentsInChildren<Platform::ParticleEmitter>(true)) p->Play();
    }
}
