// Box2D recomputes mass from the shapes whenever the type or the shapes change, so the set mass is applied
// again after each such change; angles are degrees here and radians inside Box2D.
#include "platform/box2d/PhysicsBody.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <numbers>

#include "platform/box2d/PhysicsWorld.h"

namespace Platform {

namespace {
// Degrees per radian, about 57.2958: multiply on the way out of Box2D, divide on the way in, so 90
// degrees become 1.5708 radians.
constexpr float DEGREES = 180.0f / std::numbers::pi_v<float>;
// A body of no mass would not move at all; the smallest mass we accept.
constexpr float MIN_MASS = 0.0001f;

b2BodyType ToBox2D(PhysicsBodyType type) {
    switch (type) {
        case PhysicsBodyType::STATIC:
            return b2_staticBody;
        case PhysicsBodyType::KINEMATIC:
            return b2_kinematicBody;
        case PhysicsBodyType::DYNAMIC:
            return b2_dynamicBody;
    }
    return b2_staticBody;
}
}  // namespace

// Takes over an already created b2Body, which the destructor destroys. Box2D keeps this object's
// address as user data, so the wrapper must stay where it is in memory.
PhysicsBody::PhysicsBody(PhysicsWorld& world, b2Body* body, const PhysicsBodyDef& def)
    : _world(world), _body(body), _mass(std::max(def.mass, MIN_MASS)) {
    _body->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(this);
    ApplyMass();
}

PhysicsBody::~PhysicsBody() {
    // Shapes go first, while the b2Body is alive; left to normal member destruction they would
    // outlast it.
    _shapes.clear();
    _world.Handle().DestroyBody(_body);
}

// Each shape has its own heap allocation, so the returned reference survives growth of the vector
// and ends with RemoveShape or the body.
PhysicsShape& PhysicsBody::AddShape(const PhysicsGeometry& geometry) {
    _shapes.push_back(std::make_unique<PhysicsShape>(*this, geometry));
    return *_shapes.back();
}

PhysicsShape& PhysicsBody::AddBox(PhysicsVector size, PhysicsVector offset, float angleDegrees) {
    PhysicsGeometry g;
    g.kind = PhysicsShapeKind::BOX;
    g.size = size;
    g.offset = offset;
    g.angleDegrees = angleDegrees;
    return AddShape(g);
}

PhysicsShape& PhysicsBody::AddCircle(float radius, PhysicsVector offset) {
    PhysicsGeometry g;
    g.kind = PhysicsShapeKind::CIRCLE;
    g.radius = radius;
    g.offset = offset;
    return AddShape(g);
}

// A shape of another body trips the assert, or is ignored where asserts are off. The mass is
// applied after the erase, since losing a shape changes what Box2D computes.
void PhysicsBody::RemoveShape(PhysicsShape& shape) {
    auto it = std::find_if(_shapes.begin(), _shapes.end(), [&](const auto& s) { return s.get() == &shape; });
    assert(it != _shapes.end());
    if (it == _shapes.end()) return;
    _shapes.erase(it);
    ApplyMass();
}

PhysicsBodyType PhysicsBody::Type() const {
    switch (_body->GetType()) {
        case b2_staticBody:
            return PhysicsBodyType::STATIC;
        case b2_kinematicBody:
            return PhysicsBodyType::KINEMATIC;
        case b2_dynamicBody:
            return PhysicsBodyType::DYNAMIC;
    }
    return PhysicsBodyType::STATIC;
}

void PhysicsBody::SetType(PhysicsBodyType type) {
    if (type == Type()) return;
    _body->SetType(ToBox2D(type));
    // Box2D recomputes the mass from the shapes on a type change; the set mass wins.
    ApplyMass();
}

// The reset brings back mass and inertia as the shapes give them, so repeated calls do not
// compound. Inertia is then scaled by the same ratio as mass: shapes giving mass 4 and inertia 2,
// with a set mass of 1, end at inertia 0.5. Without shapes the computed mass can be 0, hence the
// test before dividing. Other body types return early; _mass waits until SetType makes the body
// dynamic.
void PhysicsBody::ApplyMass() {
    if (_body->GetType() != b2_dynamicBody) return;
    _body->ResetMassData();
    b2MassData data;
    _body->GetMassData(&data);
    if (data.mass > 0.0f) data.I *= _mass / data.mass;
    data.mass = _mass;
    _body->SetMassData(&data);
}

float PhysicsBody::GravityScale() const {
    return _body->GetGravityScale();
}
void PhysicsBody::SetGravityScale(float scale) {
    _body->SetGravityScale(scale);
}

// Zero or a negative mass is stored as MIN_MASS, and Mass() then reports that value.
void PhysicsBody::SetMass(float mass) {
    _mass = std::max(mass, MIN_MASS);
    ApplyMass();
}

float PhysicsBody::LinearDrag() const {
    return _body->GetLinearDamping();
}
void PhysicsBody::SetLinearDrag(float drag) {
    // Negative damping would speed the body up, so it is cut to 0.
    _body->SetLinearDamping(std::max(drag, 0.0f));
}
float PhysicsBody::AngularDrag() const {
    return _body->GetAngularDamping();
}
void PhysicsBody::SetAngularDrag(float drag) {
    _body->SetAngularDamping(std::max(drag, 0.0f));
}

void PhysicsBody::SetSleepingAllowed(bool allowed) {
    _body->SetSleepingAllowed(allowed);
    if (!allowed) _body->SetAwake(true);
}

bool PhysicsBody::IsAwake() const {
    return _body->IsAwake();
}

PhysicsVector PhysicsBody::Position() const {
    const b2Vec2& p = _body->GetPosition();
    return {p.x, p.y};
}

// Box2D does not wrap the angle, so two full turns read as 720.
float PhysicsBody::AngleDegrees() const {
    return _body->GetAngle() * DEGREES;
}

// Box2D does not allow this while the world is stepping, so it must not be called from inside a
// contact callback.
void PhysicsBody::SetTransform(PhysicsVector position, float angleDegrees) {
    _body->SetTransform(b2Vec2(position.x, position.y), angleDegrees / DEGREES);
}

PhysicsVector PhysicsBody::Velocity() const {
    const b2Vec2& v = _body->GetLinearVelocity();
    return {v.x, v.y};
}

void PhysicsBody::SetVelocity(PhysicsVector velocity) {
    _body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}
float PhysicsBody::AngularVelocity() const {
    return _body->GetAngularVelocity() * DEGREES;
}
void PhysicsBody::SetAngularVelocity(float degreesPerSecond) {
    _body->SetAngularVelocity(degreesPerSecond / DEGREES);
}

void PhysicsBody::ApplyImpulse(PhysicsVector impulse) {
    // Acts at the centre of mass, so it adds no spin: an impulse of 2 on mass 4 changes the speed
    // by 0.5. The true wakes a sleeping body, which would otherwise ignore the push.
    _body->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
}

bool PhysicsBody::Enabled() const {
    return _body->IsEnabled();
}
void PhysicsBody::SetEnabled(bool enabled) {
    _body->SetEnabled(enabled);
}

}  // namespace Platform
