// Particles are kept in a vector reserved to maxParticles and removed by swapping with the last,
// so a running effect allocates nothing per frame.
#include "engine/ParticleEmitter.h"

#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace Platform {

// Turns the emitter's settings into moving sprites. OnEnable or a caller starts a cycle with Play;
// Update then ages the live particles and has Emit create those that bursts and rate call for, and
// Draw reads the result without changing it. Ageing does not depend on playing, so live particles
// still finish after a plain Stop. Pick gives min, without touching the random stream, when there
// is no scene or the range is empty or reversed.
float ParticleEmitter::Pick(const Range& r) {
    if (!scene() || r.max <= r.min) return r.min;
    return scene()->effectRandom().Range(r.min, r.max);
}

void ParticleEmitter::OnEnable() {
    if (playOnAwake) Play();
}

// Restarts the cycle and its bursts but leaves live particles alone.
void ParticleEmitter::Play() {
    _playing = true;
    _time = 0.0f;
    _emitDebt = 0.0f;
    _nextBurst = 0;
    _particles.reserve(static_cast<std::size_t>(std::max(0, maxParticles)));
}

void ParticleEmitter::Stop(bool clear) {
    _playing = false;
    if (clear) _particles.clear();
}

void ParticleEmitter::Emit(int count) {
    const GameObject& o = gameObject();
    const Vector2 origin = o.position().xy();
    const float up = o.rotation() + 90.0f;
    constexpr float DEG = std::numbers::pi_v<float> / 180.0f;
    // Births beyond maxParticles are dropped, not postponed.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        // With rotation 0 and spreadDegrees 60, up is 90 and the angle falls between 60 and 120.
        const float a = (up + Pick({-spreadDegrees * 0.5f, spreadDegrees * 0.5f})) * DEG;
        // The square root spreads births evenly over the disc: a draw of 0.25 lands at half the
        // radius, which encloses a quarter of the area.
        const float r = spawnRadius > 0.0f ? spawnRadius * std::sqrt(Pick({0.0f, 1.0f})) : 0.0f;
        const float ra = Pick({0.0f, 360.0f}) * DEG;
        const float v = Pick(speed);
        _particles.push_back({origin + Vector2{std::cos(ra), std::sin(ra)} * r,
                              Vector2{std::cos(a), std::sin(a)} * v, Pick({0.0f, 360.0f}), Pick(spin), 0.0f,
                              std::max(1e-3f, Pick(lifetime)), Pick(size)});
    }
}

void ParticleEmitter::Step(float dt) {
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle takes this slot and i stays put, so it is aged in this pass too.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        ++i;
    }
}

void ParticleEmitter::Update() {
    const float dt = scene() ? scene()->deltaTime() : 0.0f;
    // Runs before emission, so newborn particles are first drawn at age 0.
    Step(dt);
    if (!_playing) return;
    _time += dt;
    for (; _nextBurst < bursts.size() && bursts[_nextBurst].time <= _time; ++_nextBurst)
        Emit(bursts[_nextBurst].count);
    // Carries the fraction between frames: at 50 per second and dt 0.03 the debt is 1.5, so one is
    // born and 0.5 waits.
    _emitDebt += ratePerSecond * dt;
    const int whole = static_cast<int>(_emitDebt);
    _emitDebt -= static_cast<float>(whole);
    Emit(whole);
    if (_time >= duration) {
        if (looping && duration > 0.0f) {
            // Keeps the overshoot: with duration 1, a time of 1.02 goes on at 0.02.
            _time = std::fmod(_time, duration);
            _nextBurst = 0;
        } else {
            _playing = false;
        }
    }
}

void ParticleEmitter::Draw(DrawSink& sink) const {
    if (!sprite) return;
    const Vector2 natural = sprite.WorldSize();
    const float longer = std::max(natural.x, natural.y);
    // Scales the longer side to 1, so a 2 by 1 sprite gives (1, 0.5) and size sets the longer
    // side.
    const Vector2 aspect = longer > 0.0f ? natural * (1.0f / longer) : Vector2{1.0f, 1.0f};
    for (const Particle& p : _particles) {
        const float k = p.age / p.life;
        const float s = p.size * (1.0f + (endSizeFactor - 1.0f) * k);
        const Color c = (startColor + (endColor - startColor) * k);
        const Color tint{c.r * color().r, c.g * color().g, c.b * color().b, c.a * color().a};
        const Matrix2D m = Matrix2D::TRS(p.position, p.rotation, aspect * s);
        sink.Quad(m, {-0.5f, -0.5f}, {1.0f, 1.0f}, sprite, tint, sortKey());
    }
}

// Copies settings only; the copy starts stopped and without particles. A new setting must be added
// here too.
std::unique_ptr<Component> ParticleEmitter::Clone() const {
    auto c = std::make_unique<ParticleEmitter>();
    CopyRendererTo(*c);
    c->sprite = sprite;
    c->duration = duration;
    c->looping = looping;
    c->playOnAwake = playOnAwake;
    c->lifetime = lifetime;
    c->speed = speed;
    c->size = size;
    c->spin = spin;
    c->endSizeFactor = endSizeFactor;
    c->gravity = gravity;
    c->spawnRadius = spawnRadius;
    c->spreadDegrees = spreadDegrees;
    c->ratePerSecond = ratePerSecond;
    c->bursts = bursts;
    c->startColor = startColor;
    c->endColor = endColor;
    c->maxParticles = maxParticles;
    return c;
}

}  // namespace Platform
