// Puts its object under the physics engine. Settings live here and are applied whenever the
// body exists, so they can be set while the object is inactive; the body itself exists only
// while the component is active and enabled (an inactive object takes no part in physics).
// Colliders on the same object move onto this body. Each frame the physics system copies the
// object's transform into the body when game code moved it (a tween, a SetPosition), steps,
// and copies the body's position and rotation back for bodies that are not static.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "platform/box2d/PhysicsBody.h"

namespace Platform {

class Physics2D;

class Rigidbody2D final : public Component {
public:
    PhysicsBodyType bodyType() const { return _def.type; }
    void SetBodyType(PhysicsBodyType type);
    float gravityScale() const { return _def.gravityScale; }
    void SetGravityScale(float scale);
    /// Kilograms, whatever the colliders' sizes.
    float mass() const { return _def.mass; }
    void SetMass(float mass);
    /// Linear drag per second.
    float drag() const { return _def.linearDrag; }
    void SetDrag(float drag);
    float angularDrag() const { return _def.angularDrag; }
    void SetAngularDrag(float drag);
    /// Off by default: a body that never sleeps always reacts to gravity and moved ground.
    bool sleepingAllowed() const { return _def.allowSleep; }
    void SetSleepingAllowed(bool allowed);

    /// World units per second; zero while the body does not exist.
    Vector2 velocity() const;
    void SetVelocity(const Vector2& velocity);
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    /// The live body, or null while inactive or outside a scene with physics.
    PhysicsBody* body() const { return _body; }

    std::unique_ptr<Component> Clone() const override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics2D;

    PhysicsBodyDef _def;
    PhysicsBody* _body = nullptr;
    Physics2D* _physics = nullptr;
    Vector3 _syncedPosition;
    float _syncedRotation = 0.0f;
};

}  // namespace Platform
