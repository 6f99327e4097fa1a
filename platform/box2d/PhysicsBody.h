// A rigid body of the physics world with its shapes. Static bodies stand still unless moved,
// dynamic ones fall with the world's gravity times their gravity scale and slow down by their
// linear drag. Mass is set directly (not from the shapes' area) and sleeping is off by default,
// so a body released in mid-air always starts to fall.
#pragma once

#include <memory>
#include <vector>

#include "platform/box2d/PhysicsShape.h"
#include "platform/box2d/PhysicsVector.h"

class b2Body;

namespace Platform {

class PhysicsWorld;

enum class PhysicsBodyType { STATIC, KINEMATIC, DYNAMIC };

struct PhysicsBodyDef {
    PhysicsBodyType type = PhysicsBodyType::DYNAMIC;
    PhysicsVector position;
    float angleDegrees = 0.0f;
    float gravityScale = 1.0f;
    float mass = 1.0f;        ///< kilograms; spread over the shapes in proportion to their area
    float linearDrag = 0.0f;  ///< per second; 0.5 loses about a third of the speed in a second
    float angularDrag = 0.05f;
    bool allowSleep = false;
};

class PhysicsBody final {
public:
    PhysicsBody(PhysicsWorld& world, b2Body* body, const PhysicsBodyDef& def);
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    PhysicsWorld& World() const { return _world; }

    PhysicsShape& AddShape(const PhysicsGeometry& geometry);
    PhysicsShape& AddBox(PhysicsVector size, PhysicsVector offset = {}, float angleDegrees = 0.0f);
    PhysicsShape& AddCircle(float radius, PhysicsVector offset = {});
    void RemoveShape(PhysicsShape& shape);
    const std::vector<std::unique_ptr<PhysicsShape>>& Shapes() const { return _shapes; }

    PhysicsBodyType Type() const;
    void SetType(PhysicsBodyType type);
    float GravityScale() const;
    void SetGravityScale(float scale);
    float Mass() const { return _mass; }
    void SetMass(float mass);
    float LinearDrag() const;
    void SetLinearDrag(float drag);
    float AngularDrag() const;
    void SetAngularDrag(float drag);
    void SetSleepingAllowed(bool allowed);
    bool IsAwake() const;

    PhysicsVector Position() const;
    float AngleDegrees() const;
    /// Teleports the body; its velocity is kept.
    void SetTransform(PhysicsVector position, float angleDegrees);
    PhysicsVector Velocity() const;
    void SetVelocity(PhysicsVector velocity);
    /// Degrees per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    void ApplyImpulse(PhysicsVector impulse);

    /// A disabled body takes no part in the simulation and its shapes answer no point test.
    bool Enabled() const;
    void SetEnabled(bool enabled);

    void* userData = nullptr;

    // For PhysicsShape and PhysicsWorld.
    b2Body* Handle() const { return _body; }
    void ApplyMass();

private:
    PhysicsWorld& _world;
    b2Body* _body;
    float _mass;
    std::vector<std::unique_ptr<PhysicsShape>> _shapes;
};

}  // namespace Platform
