// Sequences step their children by absolute time on the timeline, so a large frame or a jump
// (Complete, a yo-yo turn) leaves every child exactly where the timeline says, and callbacks
// crossed on the way fire once per forward pass.
#include "engine/Sequence.h"

#include <algorithm>
#include <cassert>

#include "engine/TweenManager.h"

namespace Platform {

// Keeps tweens and callbacks in one list of entries with start times, and turns each rendered
// position into a local time for every entry. The building calls move _end and _lastStart, which
// decide where the next Append or Join lands. Place takes over ownership of a child from the
// manager, after which Render alone drives it through RenderEntry. Entries run in the order they
// were added, not by start time, and in the opposite order when playing backwards.
Sequence::Sequence() : Tween(0.0f) {
    SetEase(Ease::LINEAR);
}

void Sequence::Place(double start, Tween& tween) {
    assert(&tween != this && manager() && tween.manager() == manager() && !tween._started && !tween._nested);
    std::unique_ptr<Tween> owned = manager()->Adopt(tween);
    if (!owned) return;
    owned->_nested = true;
    if (owned->_loops < 0) owned->_loops = 1;
    // Insert and Join set this too, while intervals and callbacks do not. After tweens of 1 s and
    // 2 s are appended, _lastStart is 1 and _end is 3, so a joined tween starts at 1.
    _lastStart = start;
    _end = std::max(_end, start + owned->FullDuration());
    _entries.push_back(Entry{start, std::move(owned), {}});
}

Sequence& Sequence::Append(Tween& tween) {
    Place(_end, tween);
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    Place(_lastStart, tween);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween& tween) {
    Place(std::max(0.0f, atSeconds), tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    _end += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    const double shift = std::max(0.0f, seconds);
    // Everything moves together, _lastStart included, so a later Join still lines up with its
    // partner.
    for (Entry& e : _entries) e.start += shift;
    _end += shift;
    _lastStart += shift;
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
    _entries.push_back(Entry{_end, nullptr, std::move(callback)});
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, Callback callback) {
    const double at = std::max(0.0f, atSeconds);
    // A callback placed past the end lengthens the timeline, as playback would otherwise stop
    // before reaching it.
    _end = std::max(_end, at);
    _entries.push_back(Entry{at, nullptr, std::move(callback)});
    return *this;
}

float Sequence::Duration() const {
    double end = _end;
    // Asks the children again, so one that became longer after it was placed still counts in full.
    for (const Entry& e : _entries)
        if (e.tween) end = std::max(end, e.start + e.tween->FullDuration());
    return static_cast<float>(end);
}

bool Sequence::Animates(const void* target) const {
    if (Tween::Animates(target)) return true;
    for (const Entry& e : _entries)
        if (e.tween && e.tween->Animates(target)) return true;
    return false;
}

void Sequence::RenderEntry(Entry& entry, double time, bool forward) {
    if (!entry.tween) {
        // With a callback at 1.0, a step from 0.9 to 1.2 fires it and later steps do not; playing
        // back to 0.8 arms it again.
        if (forward && !entry.fired && time >= entry.start) {
            entry.fired = true;
            if (entry.callback) entry.callback();
        } else if (!forward && time < entry.start) {
            entry.fired = false;
        }
        return;
    }
    Tween& child = *entry.tween;
    if (child._killed) return;
    const double local = time - entry.start - child._delay;
    // A child whose time has not come is left untouched; one that has started is held at its
    // beginning instead.
    if (local < 0.0 && !child._started) return;
    child.Goto(std::max(0.0, local));
}

void Sequence::Render(float position, bool forward, bool newCycle) {
    const double d = Duration();
    const double time =
        d > 0.0 && ease() != Ease::LINEAR ? d * Evaluate(ease(), position / static_cast<float>(d)) : position;
    // Rewinding runs from last to first, so where several children drive one value, the earliest
    // added has the final say.
    if (newCycle && forward) {
        // A restart plays the timeline again from its start: rewind what ran, re-arm callbacks.
        for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
            it->fired = false;
            if (it->tween && it->tween->_started) it->tween->Goto(0.0);
        }
    }
    if (forward) {
        for (Entry& e : _entries) RenderEntry(e, time, true);
    } else {
        for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) RenderEntry(*it, time, false);
    }
}

}  // namespace Platform
