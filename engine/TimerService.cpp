// Timers are kept in a small vector: the game has a handful at a time, and a linear scan keeps
// firing order exact (due time, then start order) without a heap's tie-breaking rules.
#include "engine/TimerService.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Platform {

TimerId TimerService::Add(double due, double interval, std::function<void()> callback, const void* owner) {
    const TimerId id = _nextId++;
    _timers.push_back(Timer{id, due, interval, std::move(callback), owner});
    return id;
}

TimerId TimerService::After(double delaySeconds, std::function<void()> callback, const void* owner) {
    return Add(_now + std::max(0.0, delaySeconds), -1.0, std::move(callback), owner);
}

TimerId TimerService::Every(double intervalSeconds, std::function<void()> callback, double firstDelaySeconds,
                            const void* owner) {
    const double interval = std::max(0.0, intervalSeconds);
    const double first = firstDelaySeconds < 0.0 ? interval : firstDelaySeconds;
    return Add(_now + first, interval, std::move(callback), owner);
}

void TimerService::CancelOwner(const void* owner) {
    if (!owner) return;
    for (Timer& t : _timers)
        if (t.owner == owner) t.cancelled = true;
}

void TimerService::Cancel(TimerId id) {
    for (Timer& t : _timers)
        if (t.id == id) t.cancelled = true;
}

void TimerService::CancelAll() {
    for (Timer& t : _timers) t.cancelled = true;
}

bool TimerService::IsActive(TimerId id) const {
    return std::any_of(_timers.begin(), _timers.end(),
                       [id](const Timer& t) { return t.id == id && !t.cancelled; });
}

TimerService::Timer* TimerService::FindDue(double until) {
    Timer* best = nullptr;
    for (Timer& t : _timers) {
        if (t.cancelled || t.id >= _firstIdOfUpdate || t.due > until) continue;
        if (!best || t.due < best->due || (t.due == best->due && t.id < best->id)) best = &t;
    }
    return best;
}

void TimerService::Update(double deltaSeconds) {
    const double until = _now + std::max(0.0, deltaSeconds);
    _firstIdOfUpdate = _nextId;
    for (Timer& t : _timers) t.catchUp = 0;
    std::vector<TimerId> firedZeroInterval;
    while (Timer* t = FindDue(until)) {
        // The callback may add timers (reallocating the vector), so copy out what we need first.
        const TimerId id = t->id;
        _now = std::max(_now, t->due);
        if (t->interval < 0.0) {
            t->cancelled = true;
        } else if (t->interval == 0.0) {
            // Once per Update: park it beyond this step.
            t->due = std::numeric_limits<double>::infinity();
            firedZeroInterval.push_back(id);
        } else {
            t->due += t->interval;
            // A huge step (a stalled clock fed in one go) must not spin through millions of
            // intervals: after MAX_CATCH_UP firings the timer skips to its next time after the step.
            if (++t->catchUp >= MAX_CATCH_UP && t->due <= until)
                t->due += std::ceil((until - t->due) / t->interval + 1e-9) * t->interval;
        }
        std::function<void()> callback = t->callback;
        callback();
    }
    _now = until;
    for (Timer& t : _timers)
        if (std::find(firedZeroInterval.begin(), firedZeroInterval.end(), t.id) != firedZeroInterval.end())
            t.due = _now;
    std::erase_if(_timers, [](const Timer& t) { return t.cancelled; });
}

}  // namespace Platform
