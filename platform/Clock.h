// Where "now" comes from. The game reads the current UTC time only through the installed clock,
// so tests (and a pinned-clock run option) can fix and advance it. The system clock is installed
// unless something else is.
#pragma once

#include <cstdint>

#include "platform/DateTime.h"

namespace Platform {

class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t UnixMilliseconds() const = 0;

    std::int64_t UnixSeconds() const { return UtcNow().UnixSeconds(); }
    DateTime UtcNow() const { return DateTime::FromUnixMilliseconds(UnixMilliseconds()); }

    /// The clock every reader uses; the system clock until Install is called.
    static const Clock& Current();
    /// Installs a clock for the whole process; nullptr goes back to the system clock.
    static void Install(const Clock* clock);

    /// The time the outside world agrees on, for what is checked against another machine's clock
    /// (the backend refuses requests stamped far from its own time): the clock installed with
    /// InstallReal, else Current. A run pinned to another day (--clock) installs the system clock
    /// here, so its game clock moves while its requests keep the real time.
    static const Clock& Real();
    /// nullptr goes back to following Current.
    static void InstallReal(const Clock* clock);
};

class SystemClock final : public Clock {
public:
    std::int64_t UnixMilliseconds() const override;
};

/// A clock that stands still until it is set or advanced.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t unixMilliseconds = 0) : _milliseconds(unixMilliseconds) {}
    explicit ManualClock(const DateTime& utc) : _milliseconds(utc.UnixMilliseconds()) {}

    std::int64_t UnixMilliseconds() const override { return _milliseconds; }
    void Set(const DateTime& utc) { _milliseconds = utc.UnixMilliseconds(); }
    void AdvanceMilliseconds(std::int64_t ms) { _milliseconds += ms; }
    void AdvanceSeconds(std::int64_t seconds) { _milliseconds += seconds * 1000; }

private:
    std::int64_t _milliseconds;
};

/// A clock that starts at a chosen moment and then runs at the machine's pace, for runs pinned
/// to a start time (countdowns and day changes still happen).
class StartedClock final : public Clock {
public:
    explicit StartedClock(const DateTime& startUtc);
    std::int64_t UnixMilliseconds() const override;

private:
    std::int64_t _startMilliseconds;
    std::int64_t _steadyStartMilliseconds;
};

/// Installs a clock for the lifetime of a scope, then puts the previous one back.
class ScopedClock final {
public:
    explicit ScopedClock(const Clock& clock) : _previous(&Clock::Current()) { Clock::Install(&clock); }
    ~ScopedClock() { Clock::Install(_previous); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const Clock* _previous;
};

}  // namespace Platform
