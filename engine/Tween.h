// A tween: something that changes over a duration of game time, with an ease, a start delay,
// loops (restart or yo-yo, counted or endless) and callbacks. Tweener<T> animates one value;
// Sequence lays tweens and callbacks out on a timeline. TweenManager owns and steps them all.
//
// Time model: a tween waits `delay`, then plays cycles of `duration`; a yo-yo cycle with an odd
// index plays backwards. Callbacks run inside TweenManager::Update, in the order
// OnStart (first step after the delay), OnUpdate (every step), OnStepComplete (end of each cycle),
// OnComplete (once, at the very end; never for endless loops), OnKill (when removed).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>

#include "engine/Ease.h"

namespace Platform {

class TweenManager;

using TweenId = std::uint64_t;

enum class LoopType { RESTART, YOYO };

class Tween {
public:
    using Callback = std::function<void()>;

    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease) {
        _ease = ease;
        return *this;
    }
    /// Seconds of game time before the first step; only before the first cycle.
    Tween& SetDelay(float seconds) {
        _delay = seconds < 0.0f ? 0.0f : seconds;
        _delayLeft = _delay;
        return *this;
    }
    /// loops: number of cycles, -1 for endless. 0 counts as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::RESTART);
    /// The object this tween animates, for Kill/Pause/Play by target. Usually set by shortcuts.
    Tween& SetTarget(const void* target) {
        _target = target;
        return *this;
    }
    /// Keep a finished tween (paused at its end) so it can be restarted; killed only on request.
    Tween& SetAutoKill(bool autoKill) {
        _autoKill = autoKill;
        return *this;
    }
    Tween& OnStart(Callback cb) {
        _onStart = std::move(cb);
        return *this;
    }
    Tween& OnUpdate(Callback cb) {
        _onUpdate = std::move(cb);
        return *this;
    }
    Tween& OnStepComplete(Callback cb) {
        _onStepComplete = std::move(cb);
        return *this;
    }
    Tween& OnComplete(Callback cb) {
        _onComplete = std::move(cb);
        return *this;
    }
    Tween& OnKill(Callback cb) {
        _onKill = std::move(cb);
        return *this;
    }

    void Pause() { _paused = true; }
    void Play() { _paused = false; }
    /// Removes the tween at the end of the current step; complete=true first jumps to the end
    /// and fires the completion callbacks.
    void Kill(bool complete = false);
    /// Jumps to the end of the last cycle (endless loops: the end of the current one).
    void Complete();
    /// Back to the start of the delay with the values captured at the first start.
    void Restart();

    TweenId id() const { return _id; }
    const void* target() const { return _target; }
    Ease ease() const { return _ease; }
    float delay() const { return _delay; }
    int loops() const { return _loops; }
    LoopType loopType() const { return _loopType; }
    /// One cycle in seconds.
    virtual float Duration() const { return _duration; }
    /// Delay plus every cycle; infinity for endless loops.
    float FullDuration() const;
    /// Seconds played since the delay ended, across cycles.
    float Elapsed() const { return static_cast<float>(_elapsed); }
    int CompletedLoops() const { return _completedLoops; }
    bool IsActive() const { return !_killed; }
    bool IsPlaying() const { return !_killed && !_paused && !_complete; }
    bool IsPaused() const { return _paused; }
    bool IsComplete() const { return _complete; }
    bool IsNested() const { return _nested; }
    /// Whether this tween or any tween nested in it animates target.
    virtual bool Animates(const void* target) const { return _target == target; }

protected:
    explicit Tween(float duration) : _duration(duration < 0.0f ? 0.0f : duration) {}

    /// Captures start values; runs once, at the first step after the delay.
    virtual void Startup() {}
    /// Shows the state at position seconds into one cycle (0..Duration()). forward is false on
    /// the backward half of a yo-yo and when a parent sequence rewinds.
    virtual void Render(float position, bool forward, bool newCycle) = 0;

    void SetDuration(float duration) { _duration = duration; }
    TweenManager* manager() const { return _manager; }

private:
    friend class TweenManager;
    friend class TweenHandle;
    friend class Sequence;

    /// Steps a top-level tween by deltaSeconds of game time.
    void Advance(float deltaSeconds);
    /// Moves to elapsed seconds after the delay (clamped to the full length) and fires callbacks.
    void Goto(double elapsed);
    void RenderCycle(int cycle, double positionInCycle, bool rewinding);
    void Finish();

    TweenManager* _manager = nullptr;
    TweenId _id = 0;
    const void* _target = nullptr;
    Ease _ease = DEFAULT_EASE;
    float _duration;
    float _delay = 0.0f;
    double _delayLeft = 0.0;
    int _loops = 1;
    LoopType _loopType = LoopType::RESTART;
    bool _autoKill = true;
    Callback _onStart, _onUpdate, _onStepComplete, _onComplete, _onKill;

    double _elapsed = 0.0;
    int _completedLoops = 0;
    int _renderedCycle = -1;
    bool _started = false;
    bool _complete = false;
    bool _paused = false;
    bool _killed = false;
    bool _nested = false;
};

}  // namespace Platform
