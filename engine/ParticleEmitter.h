// A simple particle effect: sprites born at the object (in a circle of radius), flying out in a
// cone around the object's up direction, falling with gravity, spinning, shrinking or growing and
// fading from startColor to endColor over their life. Emits continuously (rate per second) and
// in bursts at set times of each cycle of `duration` seconds. Randomness comes from the scene's
// effects stream, never the rules' one. Particles live in world space once born.
#pragma once

#include <vector>

#include "engine/DrawSink.h"
#include "engine/Renderer.h"
#include "engine/SpriteAtlas.h"

namespace Platform {

class ParticleEmitter final : public Renderer, public Drawable {
public:
    struct Range {
        float min = 0.0f, max = 0.0f;
    };
    struct Burst {
        float time = 0.0f;
        int count = 0;
    };

    Sprite sprite;
    float duration = 1.0f;
    bool looping = false;
    /// Starts by itself when the object becomes active.
    bool playOnAwake = true;
    Range lifetime{0.6f, 1.0f};
    /// Units per second.
    Range speed{2.0f, 4.0f};
    /// Units (world size of the sprite's longer side).
    Range size{0.2f, 0.4f};
    /// Degrees per second.
    Range spin{0.0f, 0.0f};
    /// Size at death as a share of size at birth.
    float endSizeFactor = 1.0f;
    /// Units per second squared, downwards.
    float gravity = 0.0f;
    float spawnRadius = 0.0f;
    /// Full cone angle in degrees around the object's up direction; 360 for every direction.
    float spreadDegrees = 360.0f;
    float ratePerSecond = 0.0f;
    /// In time order.
    std::vector<Burst> bursts;
    Color startColor = Color::White();
    Color endColor = Color(1.0f, 1.0f, 1.0f, 0.0f);
    int maxParticles = 200;

    void Play();
    /// Stops emitting; live particles finish unless clear.
    void Stop(bool clear = false);
    void Clear() { _particles.clear(); }
    bool isPlaying() const { return _playing; }
    /// Emitting or still showing particles.
    bool isAlive() const { return _playing || !_particles.empty(); }
    std::size_t particleCount() const { return _particles.size(); }
    /// Emits count particles now.
    void Emit(int count);

    void Draw(DrawSink& sink) const override;
    std::unique_ptr<Component> Clone() const override;

protected:
    void OnEnable() override;
    void OnDisable() override { Stop(true); }
    void Update() override;

private:
    struct Particle {
        Vector2 position, velocity;
        float rotation, spin, age, life, size;
    };
    float Pick(const Range& r);
    void Step(float dt);

    std::vector<Particle> _particles;
    bool _playing = false;
    float _time = 0.0f;
    float _emitDebt = 0.0f;
    std::size_t _nextBurst = 0;
};

}  // namespace Platform
