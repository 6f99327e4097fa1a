// One collision area of a physics body: a box, a circle or a convex polygon, solid or a trigger,
// on one named layer. Geometry is kept so that the area can be rebuilt when its owner is scaled.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/box2d/PhysicsVector.h"

class b2Fixture;

namespace Platform {

class PhysicsBody;

enum class PhysicsShapeKind { BOX, CIRCLE, POLYGON };

/// Geometry in the body's own frame, before any rotation of the body.
struct PhysicsGeometry {
    PhysicsShapeKind kind = PhysicsShapeKind::BOX;
    PhysicsVector size{1.0f, 1.0f};     ///< full width and height of a box
    float radius = 0.5f;                ///< circle radius
    PhysicsVector offset;               ///< centre of a box or circle
    float angleDegrees = 0.0f;          ///< box rotation about its centre
    std::vector<PhysicsVector> points;  ///< polygon corners, convex, 3 to 8
    friend bool operator==(const PhysicsGeometry&, const PhysicsGeometry&) = default;
};

class PhysicsShape final {
public:
    PhysicsShape(PhysicsBody& body, const PhysicsGeometry& geometry);
    ~PhysicsShape();
    PhysicsShape(const PhysicsShape&) = delete;
    PhysicsShape& operator=(const PhysicsShape&) = delete;

    PhysicsBody& Body() const { return _body; }
    const PhysicsGeometry& Geometry() const { return _geometry; }
    /// Replaces the geometry; a no-op when it is unchanged, so syncing every frame is cheap.
    void SetGeometry(const PhysicsGeometry& geometry);

    bool IsTrigger() const { return _trigger; }
    void SetTrigger(bool trigger);
    int Layer() const { return _layer; }
    /// Moves the shape to another layer; contacts it can no longer make end at the next step.
    void SetLayer(int layer);
    bool Enabled() const { return _enabled; }
    /// A disabled shape makes no contacts and answers no point test.
    void SetEnabled(bool enabled);
    void SetFriction(float friction);
    void SetBounciness(float bounciness);

    /// Whether a world point lies inside the shape where its body stands now.
    bool OverlapPoint(PhysicsVector worldPoint) const;

    /// Free for the owner: the scene binding keeps its collider here.
    void* userData = nullptr;

    // For PhysicsBody and PhysicsWorld.
    b2Fixture* Fixture() const { return _fixture; }
    void Refilter();

private:
    void Build();
    void Unbuild();

    PhysicsBody& _body;
    b2Fixture* _fixture = nullptr;
    PhysicsGeometry _geometry;
    bool _trigger = false;
    bool _enabled = true;
    int _layer = 0;
    float _friction = 0.4f;
    float _bounciness = 0.0f;
};

}  // namespace Platform
