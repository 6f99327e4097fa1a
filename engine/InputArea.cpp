// Pick-up areas of world objects.
#include "engine/InputArea.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"

namespace Platform {

bool InputArea::Raycast(const Vector2& world) const {
    const Matrix2D m = gameObject().LocalToWorld();
    // A scale of 0 on an axis leaves no inverse, and no area to hit.
    if (m.Determinant() == 0.0f) return false;
    const Vector2 p = m.Inverse().Apply(world) - offset;
    return p.x >= -size.x * 0.5f && p.x <= size.x * 0.5f && p.y >= -size.y * 0.5f && p.y <= size.y * 0.5f;
}

const SortKey* InputArea::OwnSortKey() const {
    if (const auto* sprite = gameObject().GetComponent<SpriteRenderer>()) {
        // Copied afresh on each call, so the returned pointer stays within this component and
        // follows changes of the sprite's key.
        _resolved = sprite->sortKey();
        return &_resolved;
    }
    return &key;
}

}  // namespace Platform
