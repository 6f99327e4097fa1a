// Keeps a registry of worlds by scene, and writes a transform into its body only when game code changed it,
// so a body left alone keeps its exact simulated state; contacts are delivered after the step, by index.
#include "platform/box2d/Physics2D.h"

#include <algorithm>
#include <cassert>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/Log.h"
#include "platform/box2d/Collider2D.h"
#include "platform/box2d/ContactListener2D.h"
#include "platform/box2d/Rigidbody2D.h"

namespace Platform {

namespace {
// Holds plain pointers that own nothing: the constructor adds itself and the destructor takes
// itself out. The list is a local static, so it exists by the first call, whatever order other
// statics are built in.
std::vector<Physics2D*>& Registry() {
    static std::vector<Physics2D*> all;
    return all;
}

enum class EventKind { TRIGGER_ENTER, TRIGGER_EXIT, COLLISION_ENTER };

// One contact turned from shapes into colliders, so delivery no longer reads the world's event
// lists. For the trigger kinds a is the trigger's side; for a collision the order carries no
// meaning.
struct Pending {
    EventKind kind;
    Collider2D* a;
    Collider2D* b;
};

// SyncCollider stores a Collider2D* in userData right after it makes the shape. The cast back from
// void* is only right for exactly that pointer type.
Collider2D* ColliderOf(const PhysicsShape* shape) {
    return static_cast<Collider2D*>(shape->userData);
}

// Listeners are a mixin and not a Component base, hence the dynamic_cast. The active check is made
// per component at its turn, so a handler that disables a later listener silences it for this same
// contact.
void Tell(GameObject& object, EventKind kind, Collider2D& other) {
    // By index, re-reading the count: a handler may add components to its own object.
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = object.GetComponentAt(i);
        auto* listener = dynamic_cast<ContactListener2D*>(&c);
        if (!listener || !c.isActiveAndEnabled()) continue;
        switch (kind) {
            case EventKind::TRIGGER_ENTER:
                listener->OnTriggerEnter2D(other);
                break;
            case EventKind::TRIGGER_EXIT:
                listener->OnTriggerExit2D(other);
                break;
            case EventKind::COLLISION_ENTER:
                listener->OnCollisionEnter2D(other);
                break;
        }
    }
}
}  // namespace

Physics2D::Physics2D(Scene& scene, PhysicsVector gravity) : _scene(scene), _world(gravity) {
    assert(Of(&scene) == nullptr && "one physics system per scene");
    Registry().push_back(this);
    _scene.AddSystem(*this);
    // Components enabled before this system existed found nothing through Of(scene), so they are
    // picked up here.
    for (std::size_t i = 0; i < _scene.rootCount(); ++i) AttachExisting(_scene.GetRoot(i));
}

Physics2D::~Physics2D() {
    _scene.RemoveSystem(*this);
    std::erase(Registry(), this);
    // The components outlive us: leave them holding nothing of the world.
    for (Collider2D* c : _colliders) {
        // With _physics null, a later OnDisable or OnDestroy skips Detach and never reaches the
        // destroyed world.
        c->_physics = nullptr;
        c->_shape = nullptr;
        c->_host = nullptr;
        c->_ownBody = nullptr;
    }
    for (Rigidbody2D* rb : _bodies) {
        rb->_physics = nullptr;
        rb->_body = nullptr;
    }
}

Physics2D* Physics2D::Of(const Scene* scene) {
    if (!scene) return nullptr;
    for (Physics2D* p : Registry()) {
        if (&p->_scene == scene) return p;
    }
    return nullptr;
}

// Bodies go first, so that a collider finds its live Rigidbody2D at once and does not build a
// static body that the next sync would throw away.
void Physics2D::AttachExisting(GameObject& object) {
    for (Rigidbody2D* rb : object.GetComponentsInChildren<Rigidbody2D>()) {
        if (rb->isActiveAndEnabled()) Attach(*rb);
    }
    for (Collider2D* c : object.GetComponentsInChildren<Collider2D>()) {
        if (c->isActiveAndEnabled()) Attach(*c);
    }
}

// Looking up a name also adds it, so even a point test or a mask can take up a layer. An empty
// name counts as "Default", and index 0 is the fallback when no layer can be added.
int Physics2D::LayerIndex(std::string_view name) {
    const int layer = _world.Layers().Add(name.empty() ? "Default" : name);
    if (layer >= 0) return layer;
    Log::Write("Physics2D: no room for layer " + std::string(name) + ", using Default");
    return 0;
}

void Physics2D::SetLayerCollision(std::string_view a, std::string_view b, bool collide) {
    _world.Layers().SetCollides(LayerIndex(a), LayerIndex(b), collide);
    _world.RefilterAll();
}

// Each layer sets the bit of its index: layers 0 and 2 give 1 | 4 = 5. Repeated names change
// nothing, and an empty list gives 0, which matches no collider.
std::uint16_t Physics2D::GetMask(std::initializer_list<std::string_view> names) {
    std::uint16_t mask = 0;
    for (std::string_view name : names) mask = static_cast<std::uint16_t>(mask | (1u << LayerIndex(name)));
    return mask;
}

bool Physics2D::OnLayer(const Collider2D& collider, std::uint16_t mask) {
    return (mask & (1u << LayerIndex(collider.gameObject().layer()))) != 0;
}

// The list is in order of attaching, so a collider switched off and on again moves to the end and
// loses its precedence where areas overlap.
Collider2D* Physics2D::OverlapPoint(const Vector2& world, std::uint16_t layerMask) {
    for (Collider2D* c : _colliders) {
        if (OnLayer(*c, layerMask) && c->OverlapPoint(world)) return c;
    }
    return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(const Vector2& world, std::uint16_t layerMask) {
    std::vector<Collider2D*> found;
    for (Collider2D* c : _colliders) {
        if (OnLayer(*c, layerMask) && c->OverlapPoint(world)) found.push_back(c);
    }
    return found;
}

void Physics2D::Attach(Rigidbody2D& rb) {
    if (rb._body) return;
    rb._physics = this;
    // A copy, so the starting position and angle do not leak into the component's own settings.
    PhysicsBodyDef def = rb._def;
    const Vector3 p = rb.gameObject().position();
    def.position = {p.x, p.y};
    def.angleDegrees = rb.gameObject().rotation();
    rb._body = &_world.CreateBody(def);
    rb._body->userData = &rb;
    // Recording the starting transform keeps the first SyncBody from writing it again.
    rb._syncedPosition = p;
    rb._syncedRotation = def.angleDegrees;
    _bodies.push_back(&rb);
}

void Physics2D::Detach(Rigidbody2D& rb) {
    if (!rb._body) return;
    // Shapes must leave before their body is destroyed. The colliders stay attached with no host,
    // and the next SyncCollider gives each a static body of its own.
    for (Collider2D* c : _colliders) {
        if (c->_host == rb._body) DropShape(*c);
    }
    _world.DestroyBody(*rb._body);
    rb._body = nullptr;
    rb._physics = nullptr;
    std::erase(_bodies, &rb);
}

void Physics2D::Attach(Collider2D& collider) {
    if (collider._physics) return;
    collider._physics = this;
    _colliders.push_back(&collider);
    SyncCollider(collider);
}

void Physics2D::Detach(Collider2D& collider) {
    if (!collider._physics) return;
    DropShape(collider);
    collider._physics = nullptr;
    std::erase(_colliders, &collider);
}

// For a collider on its own body, _host and _ownBody are the same object, so the shape is removed
// before that body goes. Calling this with nothing held does nothing.
void Physics2D::DropShape(Collider2D& collider) {
    if (collider._shape) collider._host->RemoveShape(*collider._shape);
    if (collider._ownBody) _world.DestroyBody(*collider._ownBody);
    collider._shape = nullptr;
    collider._host = nullptr;
    collider._ownBody = nullptr;
}

void Physics2D::SyncBody(Rigidbody2D& rb) {
    PhysicsBody& body = *rb._body;
    const PhysicsBodyDef& def = rb._def;
    body.SetType(def.type);
    if (body.GravityScale() != def.gravityScale) body.SetGravityScale(def.gravityScale);
    if (body.Mass() != def.mass) body.SetMass(def.mass);
    if (body.LinearDrag() != def.linearDrag) body.SetLinearDrag(def.linearDrag);
    if (body.AngularDrag() != def.angularDrag) body.SetAngularDrag(def.angularDrag);
    const GameObject& object = rb.gameObject();
    const Vector3 p = object.position();
    const float r = object.rotation();
    // Only a transform that game code changed since our last write goes in, so a body left
    // alone keeps its exact simulated state.
    if (p.x != rb._syncedPosition.x || p.y != rb._syncedPosition.y || r != rb._syncedRotation) {
        body.SetTransform({p.x, p.y}, r);
        rb._syncedPosition = p;
        rb._syncedRotation = r;
    }
}

void Physics2D::SyncCollider(Collider2D& collider) {
    GameObject& object = collider.gameObject();
    Rigidbody2D* rb = collider.attachedRigidbody();
    PhysicsBody* host = rb ? rb->_body : collider._ownBody;
    // True for a new collider, for one whose Rigidbody2D went away, and for one whose object has
    // since gained a live Rigidbody2D; in the last case DropShape also destroys the old static
    // body.
    if (!host || host != collider._host) {
        DropShape(collider);
        if (rb) {
            host = rb->_body;
        } else {
            PhysicsBodyDef def;
            def.type = PhysicsBodyType::STATIC;
            collider._ownBody = host = &_world.CreateBody(def);
            collider._syncedPosition = Vector3(1e30f, 1e30f);  // forces the first placement
        }
        collider._host = host;
        collider._shape = &host->AddShape(collider.Geometry(object.lossyScale()));
        collider._shape->userData = &collider;
    }
    PhysicsShape& shape = *collider._shape;
    // Bodies carry no scale, so it is worked into the shape on every sync: a box 2 wide on an
    // object scaled by 1.5 becomes 3 wide.
    shape.SetGeometry(collider.Geometry(object.lossyScale()));
    shape.SetTrigger(collider.isTrigger);
    if (const int layer = LayerIndex(object.layer()); layer != shape.Layer()) shape.SetLayer(layer);
    // A collider riding on a Rigidbody2D needs no placing here, because SyncBody moves its host.
    if (collider._ownBody) {
        const Vector3 p = object.position();
        const float r = object.rotation();
        if (p.x != collider._syncedPosition.x || p.y != collider._syncedPosition.y ||
            r != collider._syncedRotation) {
            collider._ownBody->SetTransform({p.x, p.y}, r);
            collider._syncedPosition = p;
            collider._syncedRotation = r;
        }
    }
}

void Physics2D::SyncTransforms() {
    for (Rigidbody2D* rb : _bodies) SyncBody(*rb);
    for (Collider2D* c : _colliders) SyncCollider(*c);
}

void Physics2D::WriteBack() {
    for (Rigidbody2D* rb : _bodies) {
        // The step does not move static bodies, so their objects keep the transform game code gave
        // them.
        if (rb->_def.type == PhysicsBodyType::STATIC) continue;
        GameObject& object = rb->gameObject();
        const PhysicsVector p = rb->_body->Position();
        object.SetPosition({p.x, p.y, object.position().z});
        object.SetRotation(rb->_body->AngleDegrees());
        // What the object reports after the write, so rounding through parents is no "change".
        rb->_syncedPosition = object.position();
        rb->_syncedRotation = object.rotation();
    }
}

void Physics2D::Deliver() {
    // Everything is gathered before the first handler runs, since a handler may disable colliders
    // and so destroy shapes the world's events point to.
    std::vector<Pending> pending;
    for (const auto& e : _world.TriggerEnters()) {
        pending.push_back({EventKind::TRIGGER_ENTER, ColliderOf(e.trigger), ColliderOf(e.other)});
    }
    for (const auto& e : _world.TriggerExits()) {
        pending.push_back({EventKind::TRIGGER_EXIT, ColliderOf(e.trigger), ColliderOf(e.other)});
    }
    for (const auto& e : _world.ContactBegins()) {
        pending.push_back({EventKind::COLLISION_ENTER, ColliderOf(e.a), ColliderOf(e.b)});
    }
    for (const Pending& p : pending) {
        // An earlier handler may have switched either side off; it then hears no more.
        if (!p.a->isActiveAndEnabled() || !p.b->isActiveAndEnabled()) continue;
        // Both objects hear of the contact, each being handed the other's collider, and the sides
        // are checked again between the two calls.
        Tell(p.a->gameObject(), p.kind, *p.b);
        if (!p.a->isActiveAndEnabled() || !p.b->isActiveAndEnabled()) continue;
        Tell(p.b->gameObject(), p.kind, *p.a);
    }
}

// Write-back comes before delivery, so handlers see the positions after the step. A transform
// changed by a handler then differs from the synced one and goes into its body on the next sync,
// instead of being overwritten.
void Physics2D::PreUpdate(float deltaSeconds) {
    SyncTransforms();
    _world.Step(deltaSeconds);
    WriteBack();
    Deliver();
}

}  // namespace Platform
