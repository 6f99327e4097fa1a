// The physics box takes the object's scale, while the point test is asked in local units, so it needs only
// the unscaled size.
#include "platform/box2d/BoxCollider2D.h"

#include <cmath>

namespace Platform {

std::unique_ptr<Component> BoxCollider2D::Clone() const {
    auto copy = std::make_unique<BoxCollider2D>();
    CopySettingsTo(*copy);
    copy->size = size;
    return copy;
}

PhysicsGeometry BoxCollider2D::Geometry(const Vector3& scale) const {
    PhysicsGeometry g;
    g.kind = PhysicsShapeKind::BOX;
    g.size = {std::abs(size.x * scale.x), std::abs(size.y * scale.y)};
    g.offset = {offset.x * scale.x, offset.y * scale.y};
    return g;
}

bool BoxCollider2D::ContainsLocal(const Vector2& local, const Vector3&) const {
    return std::abs(local.x) <= std::abs(size.x) * 0.5f && std::abs(local.y) <= std::abs(size.y) * 0.5f;
}

}  // namespace Platform
