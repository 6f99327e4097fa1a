// Each setter keeps its value and passes it on only when a body exists, so settings made while inactive apply
// when OnEnable attaches the component to its scene's physics; disabling or destroying it detaches it.
#include "platform/box2d/Rigidbody2D.h"

#include "engine/GameObject.h"
#include "platform/box2d/Physics2D.h"

namespace Platform {

void Rigidbody2D::SetBodyType(PhysicsBodyType type) {
    _def.type = type;
    if (_body) _body->SetType(type);
}

void Rigidbody2D::SetGravityScale(float scale) {
    _def.gravityScale = scale;
    if (_body) _body->SetGravityScale(scale);
}

void Rigidbody2D::SetMass(float mass) {
    _def.mass = mass;
    if (_body) _body->SetMass(mass);
}

void Rigidbody2D::SetDrag(float drag) {
    _def.linearDrag = drag;
    if (_body) _body->SetLinearDrag(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    _def.angularDrag = drag;
    if (_body) _body->SetAngularDrag(drag);
}

void Rigidbody2D::SetSleepingAllowed(bool allowed) {
    _def.allowSleep = allowed;
    if (_body) _body->SetSleepingAllowed(allowed);
}

Vector2 Rigidbody2D::velocity() const {
    if (!_body) return {};
    const PhysicsVector v = _body->Velocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(const Vector2& velocity) {
    if (_body) _body->SetVelocity({velocity.x, velocity.y});
}

float Rigidbody2D::angularVelocity() const {
    return _body ? _body->AngularVelocity() : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (_body) _body->SetAngularVelocity(degreesPerSecond);
}

std::unique_ptr<Component> Rigidbody2D::Clone() const {
    auto copy = std::make_unique<Rigidbody2D>();
    copy->_def = _def;
    return copy;
}

void Rigidbody2D::OnEnable() {
    if (Physics2D* physics = Physics2D::Of(scene())) physics->Attach(*this);
}

void Rigidbody2D::OnDisable() {
    if (_physics) _physics->Detach(*this);
}

void Rigidbody2D::OnDestroy() {
    if (_physics) _physics->Detach(*this);
}

}  // namespace Platform
