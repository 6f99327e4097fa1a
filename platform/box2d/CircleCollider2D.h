// A round collider: radius in the object's local units, centred at the collider's offset.
#pragma once

#include "platform/box2d/Collider2D.h"

namespace Platform {

class CircleCollider2D final : public Collider2D {
public:
    /// In local units; under uneven scale the larger factor applies, as for the physics shape.
    float radius = 0.5f;
    std::unique_ptr<Component> Clone() const override;

protected:
    PhysicsGeometry Geometry(const Vector3& scale) const override;
    bool ContainsLocal(const Vector2& local, const Vector3& scale) const override;
};

}  // namespace Platform
