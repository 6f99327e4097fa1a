// A timeline of tweens and callbacks played as one tween. Append places at the current end,
// Join at the start of the last appended item, Insert at a fixed time. A nested tween keeps its
// own ease, delay and counted loops (endless loops become one cycle inside a sequence); the
// sequence's own ease (linear unless set) warps the whole timeline.
#pragma once

#include <memory>
#include <vector>

#include "engine/Tween.h"

namespace Platform {

class Sequence final : public Tween {
public:
    Sequence();

    /// Moves a tween made by the same TweenManager (not yet stepped) into this sequence.
    Sequence& Append(Tween& tween);
    Sequence& Join(Tween& tween);
    /// atSeconds from the start of the sequence.
    Sequence& Insert(float atSeconds, Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(Callback callback);
    Sequence& InsertCallback(float atSeconds, Callback callback);

    // The Tween setters again, returning this type so chains can go on with its own calls.
    Sequence& SetEase(Ease ease) {
        Tween::SetEase(ease);
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& SetLoops(int loops, LoopType type = LoopType::RESTART) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Sequence& SetTarget(const void* target) {
        Tween::SetTarget(target);
        return *this;
    }
    Sequence& SetAutoKill(bool autoKill) {
        Tween::SetAutoKill(autoKill);
        return *this;
    }
    Sequence& OnStart(Callback cb) {
        Tween::OnStart(std::move(cb));
        return *this;
    }
    Sequence& OnUpdate(Callback cb) {
        Tween::OnUpdate(std::move(cb));
        return *this;
    }
    Sequence& OnStepComplete(Callback cb) {
        Tween::OnStepComplete(std::move(cb));
        return *this;
    }
    Sequence& OnComplete(Callback cb) {
        Tween::OnComplete(std::move(cb));
        return *this;
    }
    Sequence& OnKill(Callback cb) {
        Tween::OnKill(std::move(cb));
        return *this;
    }

    float Duration() const override;
    bool Animates(const void* target) const override;

protected:
    void Render(float position, bool forward, bool newCycle) override;

private:
    struct Entry {
        double start;
        std::unique_ptr<Tween> tween;  // empty for a callback
        Callback callback;
        bool fired = false;
    };
    void Place(double start, Tween& tween);
    void RenderEntry(Entry& entry, double time, bool forward);

    std::vector<Entry> _entries;
    double _end = 0.0;
    double _lastStart = 0.0;
};

}  // namespace Platform
