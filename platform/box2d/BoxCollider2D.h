// A rectangular collider: size in the object's local units, centred at the collider's offset.
#pragma once

#include "platform/box2d/Collider2D.h"

namespace Platform {

class BoxCollider2D final : public Collider2D {
public:
    /// Full width and height in local units.
    Vector2 size{1.0f, 1.0f};
    std::unique_ptr<Component> Clone() const override;

protected:
    PhysicsGeometry Geometry(const Vector3& scale) const override;
    bool ContainsLocal(const Vector2& local, const Vector3& scale) const override;
};

}  // namespace Platform
