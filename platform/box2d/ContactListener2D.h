// Mixin for scripts that want to hear about physics contacts of the colliders on their object.
// Calls come from the physics system after the world has stepped, in the frame's physics phase
// (before Update), never from inside the simulation; a handler may change bodies, deactivate
// objects or add components freely.
#pragma once

namespace Platform {

class Collider2D;

class ContactListener2D {
public:
    virtual ~ContactListener2D() = default;
    /// A collider of this object and other began to overlap, one of them being a trigger.
    virtual void OnTriggerEnter2D(Collider2D& other) { (void)other; }
    virtual void OnTriggerExit2D(Collider2D& other) { (void)other; }
    /// Two solid colliders began to touch.
    virtual void OnCollisionEnter2D(Collider2D& other) { (void)other; }
};

}  // namespace Platform
