// Only async-signal-safe calls in the handler: one lock-free atomic, signal and raise.
#include "platform/sdl/CloseSignals.h"

#include <signal.h>

#include <atomic>

namespace Platform::Sdl::CloseSignals {

namespace {

std::atomic<int> raised{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int CAUGHT[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnCloseSignal(int number) {
    int none = 0;
    if (raised.compare_exchange_strong(none, number)) return;
    ::signal(number, SIG_DFL);
    ::raise(number);
}

}  // namespace

void Install() {
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    // A read or a sleep the signal lands in goes on; the loop looks at the flag each frame.
    action.sa_flags = SA_RESTART;
    for (int number : CAUGHT) ::sigaction(number, &action, nullptr);
}

int Raised() {
    return raised.load();
}

const char* Name(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
    }
    return "a signal";
}

}  // namespace Platform::Sdl::CloseSignals
