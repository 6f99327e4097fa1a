// A collision or trigger area on an object, in the object's own units (so it grows with the
// object's scale) and on the object's physics layer. It rides on the Rigidbody2D of its object
// when there is a live one, else on a static body of its own that follows the object. Point
// tests are answered from the object's current transform, so they are right at any moment of
// the frame, not only after the physics step.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "platform/box2d/PhysicsShape.h"

namespace Platform {

class Physics2D;
class PhysicsBody;
class Rigidbody2D;

class Collider2D : public Component {
public:
    /// A trigger reports overlaps and stops nothing.
    bool isTrigger = false;
    /// Centre of the area in the object's local units.
    Vector2 offset;

    /// Whether the world point lies inside; false while the collider is not active and enabled.
    bool OverlapPoint(const Vector2& world) const;
    /// The Rigidbody2D the area rides on, or null when it has its own static body.
    Rigidbody2D* attachedRigidbody() const;
    /// The live shape, or null while inactive.
    PhysicsShape* shape() const { return _shape; }

protected:
    Collider2D() = default;
    /// The area in the body's frame for an object of this world scale.
    virtual PhysicsGeometry Geometry(const Vector3& scale) const = 0;
    /// The point test in the object's local units (after the offset is taken off).
    virtual bool ContainsLocal(const Vector2& local, const Vector3& scale) const = 0;
    void CopySettingsTo(Collider2D& copy) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics2D;

    Physics2D* _physics = nullptr;
    PhysicsShape* _shape = nullptr;
    PhysicsBody* _host = nullptr;
    PhysicsBody* _ownBody = nullptr;
    Vector3 _syncedPosition;
    float _syncedRotation = 0.0f;
};

}  // namespace Platform
