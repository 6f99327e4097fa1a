// One-shot delays and repeating timers on game time. The frame loop calls Update once per frame
// with the clock's scaled frame time; callbacks run there, on the main thread, in due order.
// Callbacks may start and cancel timers; a timer started inside a callback first fires on a later
// Update, so a zero delay never loops within one frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Platform {

/// Names a started timer; 0 is no timer.
using TimerId = std::uint64_t;

class TimerService final {
public:
    /// Runs callback once after delaySeconds of game time (0 fires on the next Update).
    /// owner (an object or component, optional) lets CancelOwner stop it when the owner goes;
    /// the scene does that for objects it destroys.
    TimerId After(double delaySeconds, std::function<void()> callback, const void* owner = nullptr);
    /// Runs callback every intervalSeconds, the first time after firstDelaySeconds (negative: one
    /// interval). An interval of 0 or less fires once per Update.
    TimerId Every(double intervalSeconds, std::function<void()> callback, double firstDelaySeconds = -1.0,
                  const void* owner = nullptr);
    /// Stops every timer started with this owner.
    void CancelOwner(const void* owner);
    /// Stops a timer; unknown or finished ids are ignored. Safe inside any callback.
    void Cancel(TimerId id);
    void CancelAll();
    bool IsActive(TimerId id) const;

    /// Advances game time by deltaSeconds and fires what fell due, earliest first. A repeating
    /// timer catches up on every interval the step covered, up to 1000 times, then skips ahead.
    void Update(double deltaSeconds);

    double now() const { return _now; }
    std::size_t count() const { return _timers.size(); }

private:
    struct Timer {
        TimerId id;
        double due;
        double interval;  // < 0 for one-shot
        std::function<void()> callback;
        const void* owner;
        bool cancelled = false;
        int catchUp = 0;  // firings within the current Update
    };
    static constexpr int MAX_CATCH_UP = 1000;
    Timer* FindDue(double until);
    TimerId Add(double due, double interval, std::function<void()> callback, const void* owner);

    std::vector<Timer> _timers;
    double _now = 0.0;
    TimerId _nextId = 1;
    TimerId _firstIdOfUpdate = 0;
};

}  // namespace Platform
