// Time stepping shared by every tween: delay, cycles, yo-yo mirroring and the callback order.
// Times are kept in double and compared with a small tolerance, so 48 frames of 1/60 s end a
// 0.8 s tween on frame 48, not 49.
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/TweenManager.h"

namespace Platform {

namespace {
constexpr double EPSILON = 1e-6;
constexpr double INF = std::numeric_limits<double>::infinity();
}  // namespace

// Drops the id from the manager's lookup so that Find can't return a freed tween. The manager
// clears _manager before its own teardown.
Tween::~Tween() {
    if (_manager) _manager->Forget(_id);
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    _loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    _loopType = type;
    return *this;
}

float Tween::FullDuration() const {
    if (_loops < 0) return std::numeric_limits<float>::infinity();
    return _delay + Duration() * static_cast<float>(_loops);
}

void Tween::Advance(float deltaSeconds) {
    if (_killed || _paused || _complete) return;
    double dt = deltaSeconds;
    if (_delayLeft > 0.0) {
        if (dt + EPSILON < _delayLeft) {
            _delayLeft -= dt;
            return;
        }
        // The part of the step beyond the delay is played at once: with 0.05 s left, a 0.08 s step
        // plays 0.03 s.
        dt = std::max(0.0, dt - _delayLeft);
        _delayLeft = 0.0;
    }
    Goto(_elapsed + dt);
}

void Tween::RenderCycle(int cycle, double positionInCycle, bool rewinding) {
    const double d = Duration();
    // Odd yo-yo cycles run backwards: in a 2 s tween, 0.5 s into cycle 1 renders position 1.5.
    const bool mirrored = _loopType == LoopType::YOYO && (cycle % 2) == 1;
    const bool newCycle = cycle != _renderedCycle;
    _renderedCycle = cycle;
    const double pos = std::clamp(positionInCycle, 0.0, d);
    Render(static_cast<float>(mirrored ? d - pos : pos), !mirrored && !rewinding, newCycle);
}

void Tween::Goto(double elapsed) {
    if (!_started) {
        _started = true;
        Startup();
        if (_onStart) _onStart();
    }
    const double d = Duration();
    const bool endless = _loops < 0;
    if (d <= 0.0 && endless) {
        // An endless zero-length tween completes one cycle per step.
        RenderCycle(_completedLoops % 2, 0.0, false);
        ++_completedLoops;
        if (_onUpdate) _onUpdate();
        if (_onStepComplete) _onStepComplete();
        return;
    }
    const double total = endless ? INF : d * _loops;
    elapsed = std::clamp(elapsed, 0.0, total);
    if (elapsed + EPSILON >= total) elapsed = total;
    const bool rewinding = elapsed < _elapsed;
    _elapsed = elapsed;
    int cycle = 0;
    if (elapsed >= total) {
        // The exact end belongs to the last cycle, not the one after: three 1 s loops at 3.0 give
        // cycle 2 at position 1.0.
        cycle = _loops - 1;
    } else if (d > 0.0) {
        cycle = static_cast<int>(std::floor((elapsed + EPSILON) / d));
    }
    // Going backwards resets the cycle count and renders once, without firing OnStepComplete for
    // the cycles crossed.
    if (rewinding) {
        _completedLoops = cycle;
        _complete = false;
        RenderCycle(cycle, elapsed - cycle * d, true);
        if (_onUpdate) _onUpdate();
        return;
    }
    // Each cycle the step passes is shown at its end and reported in turn. Going from 0.5 to 2.5
    // with 1 s cycles finishes cycles 0 and 1, then renders cycle 2 at 0.5. A callback may kill
    // the tween, which stops the walk.
    while (_completedLoops < cycle) {
        RenderCycle(_completedLoops, d, false);
        ++_completedLoops;
        if (_onStepComplete) _onStepComplete();
        if (_killed) return;
    }
    RenderCycle(cycle, elapsed - cycle * d, false);
    if (_onUpdate) _onUpdate();
    if (elapsed >= total && !_complete) {
        _completedLoops = _loops;
        if (_onStepComplete) _onStepComplete();
        Finish();
    }
}

void Tween::Finish() {
    _complete = true;
    if (_onComplete) _onComplete();
    // This only marks the tween; the manager frees it after its update loop, so the calls still on
    // the stack stay valid.
    if (!_nested && _autoKill) _killed = true;
}

void Tween::Kill(bool complete) {
    if (_killed) return;
    if (complete && !_complete) Complete();
    _killed = true;
}

void Tween::Complete() {
    if (_killed || _complete) return;
    _delayLeft = 0.0;
    if (_loops < 0) {
        const double d = Duration();
        // Endless tweens have no final end, so this moves to the next cycle boundary and _complete
        // stays false.
        Goto((_completedLoops + 1) * d);
        return;
    }
    Goto(static_cast<double>(Duration()) * _loops);
}

void Tween::Restart() {
    if (_killed) return;
    _delayLeft = _delay;
    _complete = false;
    _paused = false;
    // Rewinds the shown value while _elapsed still holds the old time, so this must precede the
    // resets below. _started stays true, so Startup and OnStart don't run again.
    if (_started) Goto(0.0);
    _completedLoops = 0;
    _renderedCycle = -1;
    _elapsed = 0.0;
}

}  // namespace Platform
