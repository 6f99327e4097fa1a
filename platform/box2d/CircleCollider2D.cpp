// Under uneven scale the circle takes the wider of the two axes, for the physics shape and the point test
// alike, so both agree on what is inside.
#include "platform/box2d/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
float Widest(const Vector3& scale) {
    return std::max(std::abs(scale.x), std::abs(scale.y));
}
}  // namespace

std::unique_ptr<Component> CircleCollider2D::Clone() const {
    auto copy = std::make_unique<CircleCollider2D>();
    CopySettingsTo(*copy);
    copy->radius = radius;
    return copy;
}

PhysicsGeometry CircleCollider2D::Geometry(const Vector3& scale) const {
    PhysicsGeometry g;
    g.kind = PhysicsShapeKind::CIRCLE;
    g.radius = std::abs(radius) * Widest(scale);
    g.offset = {offset.x * scale.x, offset.y * scale.y};
    return g;
}

bool CircleCollider2D::ContainsLocal(const Vector2& local, const Vector3& scale) const {
    // Measured in world units, so the circle stays round under uneven scale like its shape.
    const float dx = local.x * scale.x, dy = local.y * scale.y;
    const float r = std::abs(radius) * Widest(scale);
    return dx * dx + dy * dy <= r * r;
}

}  // namespace Platform
