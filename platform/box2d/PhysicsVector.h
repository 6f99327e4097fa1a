// A 2D vector in world units (metres for the physics engine; the main camera shows 20 high).
#pragma once

namespace Platform {

struct PhysicsVector {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const PhysicsVector&, const PhysicsVector&) = default;
};

}  // namespace Platform
