// The component side of the activation hooks; GameObject decides when they run.
#include "engine/Component.h"

#include "engine/GameObject.h"

namespace Platform {

Scene* Component::scene() const {
    return _gameObject ? _gameObject->scene() : nullptr;
}

bool Component::isDestroyed() const {
    return _destroyPending || _destroyed || (_gameObject && _gameObject->isDestroyed());
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!_gameObject || !_gameObject->activeInHierarchy()) return;
    if (enabled) {
        GameObject::Activate(*this);
    } else {
        GameObject::Deactivate(*this);
    }
}

}  // namespace Platform
