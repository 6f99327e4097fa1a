// Box2D's listener only records what the step itself finds; contacts ended by destroying a shape or switching
// a body off outside a step are no news. Fixed 1/60 s steps, with a little slack so one frame takes one step.
#include "platform/box2d/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>

namespace Platform {

namespace {
// Box2D's usual solver quality, the same as most 2D engines use by default.
constexpr int VELOCITY_ITERATIONS = 8;
constexpr int POSITION_ITERATIONS = 3;

// Relies on PhysicsShape::Build having stored its own address in the fixture; a fixture made any
// other way would break the cast.
PhysicsShape* ShapeOf(b2Fixture* fixture) {
    return reinterpret_cast<PhysicsShape*>(fixture->GetUserData().pointer);
}

// QueryAABB calls ReportFixture for each fixture whose bounding box meets the search box.
// Returning true continues the search and false ends it.
class PointQuery final : public b2QueryCallback {
public:
    PointQuery(b2Vec2 point, std::uint16_t mask, const PhysicsLayers& layers, bool firstOnly)
        : _point(point), _mask(mask), _layers(layers), _firstOnly(firstOnly) {}

    bool ReportFixture(b2Fixture* fixture) override {
        PhysicsShape* shape = ShapeOf(fixture);
        if (!shape->Enabled() || (_layers.CategoryBits(shape->Layer()) & _mask) == 0) return true;
        // Bounding boxes are only a rough match: a point near the corner of a circle's box is
        // still outside the circle.
        if (!fixture->TestPoint(_point)) return true;
        found.push_back(shape);
        return !_firstOnly;
    }

    std::vector<PhysicsShape*> found;

private:
    b2Vec2 _point;
    std::uint16_t _mask;
    const PhysicsLayers& _layers;
    bool _firstOnly;
};
}  // namespace

class PhysicsWorld::Listener final : public b2ContactListener {
public:
    explicit Listener(PhysicsWorld& world) : _world(world) {}
    // Box2D is locked during this call, so bodies and fixtures cannot be created or destroyed
    // here; the pair is only recorded.
    void BeginContact(b2Contact* contact) override {
        _world.RecordBegin(ShapeOf(contact->GetFixtureA()), ShapeOf(contact->GetFixtureB()));
    }
    void EndContact(b2Contact* contact) override {
        _world.RecordEnd(ShapeOf(contact->GetFixtureA()), ShapeOf(contact->GetFixtureB()));
    }

private:
    PhysicsWorld& _world;
};

PhysicsWorld::PhysicsWorld(PhysicsVector gravity)
    : _world(std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y))),
      _listener(std::make_unique<Listener>(*this)) {
    // The engine keeps a plain pointer, so the listener stays owned by this object.
    _world->SetContactListener(_listener.get());
}

PhysicsWorld::~PhysicsWorld() {
    // Bodies go first, while the engine world and the event lists still exist, because a dying
    // shape calls ForgetShape and destroys its fixture.
    _bodies.clear();
    _world->SetContactListener(nullptr);
}

// Each fixture holds its own copy of the layer bits, so a changed matrix has no effect on it until
// Refilter copies them again.
void PhysicsWorld::RefilterAll() {
    for (auto& body : _bodies) {
        for (auto& shape : body->Shapes()) shape->Refilter();
    }
}

PhysicsVector PhysicsWorld::Gravity() const {
    const b2Vec2 g = _world->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(PhysicsVector gravity) {
    _world->SetGravity(b2Vec2(gravity.x, gravity.y));
}

PhysicsBody& PhysicsWorld::CreateBody(const PhysicsBodyDef& def) {
    b2BodyDef bd;
    bd.type = def.type == PhysicsBodyType::STATIC      ? b2_staticBody
              : def.type == PhysicsBodyType::KINEMATIC ? b2_kinematicBody
                                                       : b2_dynamicBody;
    bd.position.Set(def.position.x, def.position.y);
    bd.angle = def.angleDegrees * b2_pi / 180.0f;
    bd.gravityScale = def.gravityScale;
    bd.linearDamping = std::max(def.linearDrag, 0.0f);
    bd.angularDamping = std::max(def.angularDrag, 0.0f);
    bd.allowSleep = def.allowSleep;
    b2Body* handle = _world->CreateBody(&bd);
    // Bodies are held by pointer, so the returned reference stays good when the vector grows. It
    // ends with DestroyBody or the world.
    _bodies.push_back(std::make_unique<PhysicsBody>(*this, handle, def));
    return *_bodies.back();
}

void PhysicsWorld::DestroyBody(PhysicsBody& body) {
    auto it = std::find_if(_bodies.begin(), _bodies.end(), [&](const auto& b) { return b.get() == &body; });
    assert(it != _bodies.end());
    if (it == _bodies.end()) return;
    _bodies.erase(it);
}

// Time left over carries to the next call: 0.04 s runs two steps and keeps about 0.0067 s, so
// another 0.01 s completes a third. The event lists are cleared once per call, not per step, so
// they gather the events of all its steps, and a call too short for a step leaves them empty.
void PhysicsWorld::Step(float seconds) {
    _triggerEnters.clear();
    _triggerExits.clear();
    _contactBegins.clear();
    _accumulator += std::max(seconds, 0.0f);
    int steps = 0;
    // The small slack lets a frame of exactly one step take exactly one step despite rounding.
    while (_accumulator + 1e-6 >= FIXED_STEP && steps < MAX_STEPS_PER_FRAME) {
        // RecordBegin and RecordEnd queue events only while this flag is set.
        _stepping = true;
        _world->Step(FIXED_STEP, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
        _stepping = false;
        // The slack can start a step slightly early, which would leave a tiny negative remainder
        // without the clamp.
        _accumulator = std::max(0.0, _accumulator - FIXED_STEP);
        ++steps;
    }
    // Without this, a long stall would leave a backlog that forces extra steps on later frames. A
    // frame of 0.2 s covers twelve steps, runs five and forgets the rest.
    if (steps == MAX_STEPS_PER_FRAME) _accumulator = 0.0;
}

void PhysicsWorld::RecordBegin(PhysicsShape* a, PhysicsShape* b) {
    // Contacts also end when shapes are destroyed or bodies switched off outside a step; only
    // what the simulation itself finds is news for the game.
    if (!_stepping) return;
    // The trigger always goes first in the event, whichever side Box2D lists it on. If both are
    // triggers, one event is queued with a in the trigger role.
    if (a->IsTrigger()) {
        _triggerEnters.push_back({a, b});
    } else if (b->IsTrigger()) {
        _triggerEnters.push_back({b, a});
    } else {
        _contactBegins.push_back({a, b});
    }
}

// The end of a contact between two solid shapes is not queued; only triggers report exits.
void PhysicsWorld::RecordEnd(PhysicsShape* a, PhysicsShape* b) {
    if (!_stepping) return;
    if (a->IsTrigger()) {
        _triggerExits.push_back({a, b});
    } else if (b->IsTrigger()) {
        _triggerExits.push_back({b, a});
    }
}

// The shape may stand on either side of an event, so both are compared. This keeps the lists free
// of dangling pointers when game code destroys a shape while handling them.
void PhysicsWorld::ForgetShape(const PhysicsShape* shape) {
    std::erase_if(_triggerEnters, [&](const auto& e) { return e.trigger == shape || e.other == shape; });
    std::erase_if(_triggerExits, [&](const auto& e) { return e.trigger == shape || e.other == shape; });
    std::erase_if(_contactBegins, [&](const auto& e) { return e.a == shape || e.b == shape; });
}

PhysicsShape* PhysicsWorld::OverlapPoint(PhysicsVector point, std::uint16_t layerMask) const {
    PointQuery query(b2Vec2(point.x, point.y), layerMask, _layers, true);
    b2AABB box;
    // The query needs an area, so the point is widened by Box2D's small slop on each side. This
    // cannot cause false hits, since the exact point is tested afterwards.
    box.lowerBound.Set(point.x - b2_linearSlop, point.y - b2_linearSlop);
    box.upperBound.Set(point.x + b2_linearSlop, point.y + b2_linearSlop);
    _world->QueryAABB(&query, box);
    // The first hit follows the order in which Box2D's tree is searched, not drawing order or
    // distance.
    return query.found.empty() ? nullptr : query.found.front();
}

std::vector<PhysicsShape*> PhysicsWorld::OverlapPointAll(PhysicsVector point, std::uint16_t layerMask) const {
    PointQuery query(b2Vec2(point.x, point.y), layerMask, _layers, false);
    b2AABB box;
    box.lowerBound.Set(point.x - b2_linearSlop, point.y - b2_linearSlop);
    box.upperBound.Set(point.x + b2_linearSlop, point.y + b2_linearSlop);
    _world->QueryAABB(&query, box);
    // A member of a local is not moved implicitly on return, so the move avoids copying the list.
    return std::move(query.found);
}

}  // namespace Platform
