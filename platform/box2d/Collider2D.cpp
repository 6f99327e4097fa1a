// Point tests go through the object's inverse transform and the shape's own test in local units, so they need
// no physics step; enabling attaches the collider to its scene's physics, if it has any.
#include "platform/box2d/Collider2D.h"

#include "engine/GameObject.h"
#include "platform/box2d/Physics2D.h"
#include "platform/box2d/Rigidbody2D.h"

namespace Platform {

bool Collider2D::OverlapPoint(const Vector2& world) const {
    if (!isActiveAndEnabled()) return false;
    const GameObject& object = gameObject();
    const Vector3 local = object.InverseTransformPoint(Vector3(world.x, world.y, object.position().z));
    return ContainsLocal({local.x - offset.x, local.y - offset.y}, object.lossyScale());
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    Rigidbody2D* rb = gameObject().GetComponent<Rigidbody2D>();
    return rb && rb->body() ? rb : nullptr;
}

void Collider2D::CopySettingsTo(Collider2D& copy) const {
    copy.isTrigger = isTrigger;
    copy.offset = offset;
}

void Collider2D::OnEnable() {
    if (Physics2D* physics = Physics2D::Of(scene())) physics->Attach(*this);
}

void Collider2D::OnDisable() {
    if (_physics) _physics->Detach(*this);
}

void Collider2D::OnDestroy() {
    if (_physics) _physics->Detach(*this);
}

}  // namespace Platform
