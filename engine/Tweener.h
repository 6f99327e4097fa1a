// A tween of one value: any T with T + T, T - T and T * float (float, Vector2, Vector3, Color).
// The start value is read through the getter at the first step after the delay, unless From
// gives it; SetRelative makes the end value an offset from that start.
#pragma once

#include <functional>
#include <utility>

#include "engine/Tween.h"

namespace Platform {

template <typename T>
class Tweener final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    /// duration in seconds of game time, one cycle.
    Tweener(Getter getter, Setter setter, T end, float duration)
        : Tween(duration), _getter(std::move(getter)), _setter(std::move(setter)), _to(end) {}

    // The Tween setters again, returning this type so chains can go on with its own calls.
    Tweener& SetEase(Ease ease) {
        Tween::SetEase(ease);
        return *this;
    }
    Tweener& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    Tweener& SetLoops(int loops, LoopType type = LoopType::RESTART) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Tweener& SetTarget(const void* target) {
        Tween::SetTarget(target);
        return *this;
    }
    Tweener& SetAutoKill(bool autoKill) {
        Tween::SetAutoKill(autoKill);
        return *this;
    }
    Tweener& OnStart(Callback cb) {
        Tween::OnStart(std::move(cb));
        return *this;
    }
    Tweener& OnUpdate(Callback cb) {
        Tween::OnUpdate(std::move(cb));
        return *this;
    }
    Tweener& OnStepComplete(Callback cb) {
        Tween::OnStepComplete(std::move(cb));
        return *this;
    }
    Tweener& OnComplete(Callback cb) {
        Tween::OnComplete(std::move(cb));
        return *this;
    }
    Tweener& OnKill(Callback cb) {
        Tween::OnKill(std::move(cb));
        return *this;
    }

    /// Fixed start value instead of reading it at the first step.
    Tweener& From(T start) {
        _from = start;
        _hasFrom = true;
        return *this;
    }
    /// The end value is added to the start value.
    Tweener& SetRelative(bool relative = true) {
        _relative = relative;
        return *this;
    }
    const T& startValue() const { return _from; }
    const T& endValue() const { return _to; }

protected:
    void Startup() override {
        if (!_hasFrom && _getter) _from = _getter();
        if (_relative) _to = _from + _to;
    }
    void Render(float position, bool, bool) override {
        const float d = Duration();
        const float k = d > 0.0f ? Evaluate(ease(), position / d) : 1.0f;
        if (_setter) _setter(_from + (_to - _from) * k);
    }

private:
    Getter _getter;
    Setter _setter;
    T _from{};
    T _to;
    bool _hasFrom = false;
    bool _relative = false;
};

}  // namespace Platform
