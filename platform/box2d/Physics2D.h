// The physics of one scene: a PhysicsWorld stepped in the scene's physics phase, kept in line
// with the objects that carry Rigidbody2D and Collider2D components. Each frame, before the
// scripts' Update: transforms that game code changed go into the bodies, the world steps by
// the frame time, moving bodies write their position and rotation back, and then the contacts
// found in the step are delivered to ContactListener2D scripts on both objects.
//
// Create it after its scene and destroy it before (declare it after the Scene it serves).
// Components find it through Of(scene); in a scene without one they do nothing physical, and
// their point tests still work.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/SceneSystem.h"
#include "engine/Vector2.h"
#include "platform/box2d/PhysicsWorld.h"

namespace Platform {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Scene;

class Physics2D final : public SceneSystem {
public:
    /// Gravity in world units per second squared (the camera shows 20 units of height).
    explicit Physics2D(Scene& scene, PhysicsVector gravity = {0.0f, -9.81f});
    ~Physics2D() override;
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    /// The physics of a scene, or null.
    static Physics2D* Of(const Scene* scene);

    PhysicsWorld& world() { return _world; }
    /// Index of a layer name, added on first use; objects name their layer in GameObject::layer.
    int LayerIndex(std::string_view name);
    /// Whether colliders on the two named layers touch (all pairs do until told otherwise).
    void SetLayerCollision(std::string_view a, std::string_view b, bool collide);
    /// Mask of named layers for the point tests.
    std::uint16_t GetMask(std::initializer_list<std::string_view> names);

    /// First live collider, in creation order, on a layer of mask that holds the point.
    Collider2D* OverlapPoint(const Vector2& world, std::uint16_t layerMask = PhysicsLayers::ALL);
    std::vector<Collider2D*> OverlapPointAll(const Vector2& world,
                                             std::uint16_t layerMask = PhysicsLayers::ALL);

    void PreUpdate(float deltaSeconds) override;
    /// Copies changed transforms and collider settings into the world now; PreUpdate does it.
    void SyncTransforms();

    // For the components.
    void Attach(Rigidbody2D& body);
    void Detach(Rigidbody2D& body);
    void Attach(Collider2D& collider);
    void Detach(Collider2D& collider);

private:
    void SyncBody(Rigidbody2D& rb);
    void SyncCollider(Collider2D& collider);
    void DropShape(Collider2D& collider);
    void WriteBack();
    void Deliver();
    bool OnLayer(const Collider2D& collider, std::uint16_t mask);
    void AttachExisting(GameObject& object);

    Scene& _scene;
    PhysicsWorld _world;
    std::vector<Rigidbody2D*> _bodies;
    std::vector<Collider2D*> _colliders;
};

}  // namespace Platform
