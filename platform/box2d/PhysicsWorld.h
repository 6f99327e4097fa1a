// The 2D physics world on Box2D. Game code never runs inside the engine's callbacks: contacts
// and trigger entries found during a step are queued and read afterwards from TriggerEnters()
// and the other lists, which stay valid until the next Step. The world steps at a fixed
// 1/60 s, as many times as the frame time covers.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/box2d/PhysicsBody.h"
#include "platform/box2d/PhysicsLayers.h"
#include "platform/box2d/PhysicsVector.h"

class b2World;

namespace Platform {

/// A trigger met another shape: trigger is the sensor, other the shape that entered or left.
struct PhysicsTriggerEvent {
    PhysicsShape* trigger;
    PhysicsShape* other;
};

/// Two solid shapes started to touch.
struct PhysicsContactEvent {
    PhysicsShape* a;
    PhysicsShape* b;
};

class PhysicsWorld final {
public:
    static constexpr float FIXED_STEP = 1.0f / 60.0f;
    static constexpr int MAX_STEPS_PER_FRAME = 5;

    /// Gravity in units per second squared; the default pulls down at 9.81.
    explicit PhysicsWorld(PhysicsVector gravity = {0.0f, -9.81f});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    PhysicsLayers& Layers() { return _layers; }
    const PhysicsLayers& Layers() const { return _layers; }
    /// Call after changing which layers touch, so existing shapes follow the new matrix.
    void RefilterAll();

    PhysicsVector Gravity() const;
    void SetGravity(PhysicsVector gravity);

    PhysicsBody& CreateBody(const PhysicsBodyDef& def = {});
    void DestroyBody(PhysicsBody& body);
    std::size_t BodyCount() const { return _bodies.size(); }

    /// Advances by a frame's time (seconds, usually 1/60) in fixed steps; a long stall runs at
    /// most MAX_STEPS_PER_FRAME steps and drops the rest. Clears the previous step's events.
    void Step(float seconds);

    std::span<const PhysicsTriggerEvent> TriggerEnters() const { return _triggerEnters; }
    std::span<const PhysicsTriggerEvent> TriggerExits() const { return _triggerExits; }
    std::span<const PhysicsContactEvent> ContactBegins() const { return _contactBegins; }

    /// First enabled shape (triggers included) on a layer of mask that contains the point.
    PhysicsShape* OverlapPoint(PhysicsVector point, std::uint16_t layerMask = PhysicsLayers::ALL) const;
    /// Every such shape.
    std::vector<PhysicsShape*> OverlapPointAll(PhysicsVector point,
                                               std::uint16_t layerMask = PhysicsLayers::ALL) const;

    // For the contact listener and PhysicsShape.
    b2World& Handle() { return *_world; }
    void RecordBegin(PhysicsShape* a, PhysicsShape* b);
    void RecordEnd(PhysicsShape* a, PhysicsShape* b);
    void ForgetShape(const PhysicsShape* shape);

private:
    class Listener;

    PhysicsLayers _layers;
    std::unique_ptr<b2World> _world;
    std::unique_ptr<Listener> _listener;
    std::vector<std::unique_ptr<PhysicsBody>> _bodies;
    std::vector<PhysicsTriggerEvent> _triggerEnters;
    std::vector<PhysicsTriggerEvent> _triggerExits;
    std::vector<PhysicsContactEvent> _contactBegins;
    double _accumulator = 0.0;
    bool _stepping = false;
};

}  // namespace Platform
