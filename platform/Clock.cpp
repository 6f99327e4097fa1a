// The installed clocks are function-local statics, so they exist before any static initialiser asks; a pinned
// start advances by the steady clock, so a change of the machine's wall clock cannot move it backwards.
#include "platform/Clock.h"

#include <chrono>

namespace Platform {

namespace {
const Clock*& Installed() {
    static const Clock* clock = nullptr;
    return clock;
}
}  // namespace

const Clock& Clock::Current() {
    static const SystemClock system;
    const Clock* clock = Installed();
    return clock ? *clock : system;
}

void Clock::Install(const Clock* clock) {
    Installed() = clock;
}

namespace {
const Clock*& InstalledReal() {
    static const Clock* clock = nullptr;
    return clock;
}
}  // namespace

const Clock& Clock::Real() {
    const Clock* clock = InstalledReal();
    return clock ? *clock : Current();
}

void Clock::InstallReal(const Clock* clock) {
    InstalledReal() = clock;
}

namespace {
std::int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// The steady clock, not the system one, so a wall-clock change on the machine cannot move a
// pinned run backwards.
StartedClock::StartedClock(const DateTime& startUtc)
    : _startMilliseconds(startUtc.UnixMilliseconds()), _steadyStartMilliseconds(SteadyMilliseconds()) {}

std::int64_t StartedClock::UnixMilliseconds() const {
    return _startMilliseconds + (SteadyMilliseconds() - _steadyStartMilliseconds);
}

std::int64_t SystemClock::UnixMilliseconds() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace Platform
