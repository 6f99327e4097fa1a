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

std::int64_t SystemClock::UnixMilliseconds() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace Platform
