// The geometry is checked before Box2D sees it, which would quietly turn an unusable polygon into a 2 by 2
// box and refuse areas of no extent; a shape is rebuilt from it whenever its owner's scale changes.
#include "platform/box2d/PhysicsShape.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "platform/box2d/PhysicsBody.h"
#include "platform/box2d/PhysicsWorld.h"

namespace Platform {

namespace {
// Box2D rejects boxes and circles of no extent; a collapsed area keeps this much.
constexpr float MIN_EXTENT = 0.001f;

float Radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// Box2D quietly turns a polygon it cannot use into a 2 by 2 box; we check first.
bool UsablePolygon(const std::vector<PhysicsVector>& points) {
    if (points.size() < 3 || points.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return false;
    float twiceArea = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PhysicsVector& a = points[i];
        const PhysicsVector& b = points[(i + 1) % points.size()];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    return std::abs(twiceArea) > 2.0f * MIN_EXTENT * MIN_EXTENT;
}

void MakePolygon(const PhysicsGeometry& g, b2PolygonShape& poly) {
    if (g.kind == PhysicsShapeKind::POLYGON && UsablePolygon(g.points)) {
        b2Vec2 corners[b2_maxPolygonVertices];
        for (std::size_t i = 0; i < g.points.size(); ++i) corners[i].Set(g.points[i].x, g.points[i].y);
        poly.Set(corners, static_cast<int32>(g.points.size()));
        return;
    }
    // A rejected polygon also arrives here. With asserts compiled out it becomes a box made from
    // size, offset and angle.
    assert(g.kind == PhysicsShapeKind::BOX && "polygon needs 3 to 8 corners that are not on one line");
    // SetAsBox wants half extents, so a width of 4 passes 2. The absolute value admits negative
    // sizes from mirrored scales, and a zero width still leaves a half extent of 0.001.
    poly.SetAsBox(std::max(std::abs(g.size.x) * 0.5f, MIN_EXTENT),
                  std::max(std::abs(g.size.y) * 0.5f, MIN_EXTENT), b2Vec2(g.offset.x, g.offset.y),
                  Radians(g.angleDegrees));
}
}  // namespace

PhysicsShape::PhysicsShape(PhysicsBody& body, const PhysicsGeometry& geometry)
    : _body(body), _geometry(geometry) {
    Build();
}

PhysicsShape::~PhysicsShape() {
    // Queued events hold raw pointers to this shape, so they are dropped before it goes away.
    _body.World().ForgetShape(this);
    Unbuild();
}

// Everything the fixture needs comes from the fields, so friction, bounciness, trigger state,
// layer and enabled state survive a rebuild. CreateFixture copies the shape it is given, which is
// why the local poly and circle may go out of scope.
void PhysicsShape::Build() {
    b2PolygonShape poly;
    b2CircleShape circle;
    b2FixtureDef def;
    if (_geometry.kind == PhysicsShapeKind::CIRCLE) {
        circle.m_radius = std::max(std::abs(_geometry.radius), MIN_EXTENT);
        circle.m_p.Set(_geometry.offset.x, _geometry.offset.y);
        def.shape = &circle;
    } else {
        MakePolygon(_geometry, poly);
        def.shape = &poly;
    }
    def.density = 1.0f;
    def.friction = _friction;
    def.restitution = _bounciness;
    def.isSensor = _trigger;
    // ShapeOf in the world reads this pointer back for contacts and queries.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    _fixture = _body.Handle()->CreateFixture(&def);
    Refilter();
    // CreateFixture recalculates the body's mass from the density, so this has to come after it.
    _body.ApplyMass();
}

void PhysicsShape::Unbuild() {
    if (_fixture == nullptr) return;
    _body.Handle()->DestroyFixture(_fixture);
    _fixture = nullptr;
}

void PhysicsShape::SetGeometry(const PhysicsGeometry& geometry) {
    if (geometry == _geometry) return;
    _geometry = geometry;
    // Contacts of the old fixture end here, outside a step, and are not queued; the next step
    // finds those of the new one.
    Unbuild();
    Build();
}

void PhysicsShape::SetTrigger(bool trigger) {
    if (trigger == _trigger) return;
    _trigger = trigger;
    _fixture->SetSensor(trigger);
}

void PhysicsShape::SetLayer(int layer) {
    assert(layer >= 0 && layer < PhysicsLayers::MAX_LAYERS);
    _layer = layer;
    Refilter();
}

void PhysicsShape::SetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    Refilter();
}

void PhysicsShape::SetFriction(float friction) {
    // Box2D mixes friction when a contact begins, so shapes already touching keep the old value
    // until they part. Bounciness works the same way.
    _friction = friction;
    _fixture->SetFriction(friction);
}

void PhysicsShape::SetBounciness(float bounciness) {
    _bounciness = bounciness;
    _fixture->SetRestitution(bounciness);
}

void PhysicsShape::Refilter() {
    const PhysicsLayers& layers = _body.World().Layers();
    b2Filter filter;
    // Box2D lets two fixtures collide only if each one's mask includes the other's category, so
    // zero bits rule out every contact while the fixture itself stays in place.
    filter.categoryBits = _enabled ? layers.CategoryBits(_layer) : 0;
    filter.maskBits = _enabled ? layers.MaskBits(_layer) : 0;
    _fixture->SetFilterData(filter);
}

bool PhysicsShape::OverlapPoint(PhysicsVector worldPoint) const {
    // TestPoint ignores filter bits, so the disabled states must be checked here.
    if (!_enabled || !_body.Enabled()) return false;
    return _fixture->TestPoint(b2Vec2(worldPoint.x, worldPoint.y));
}

}  // namespace Platform
