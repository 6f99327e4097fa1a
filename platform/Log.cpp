// The sink list is a function-local static behind a recursive mutex: the host's UI thread may log too, and a
// sink may itself write to the log without deadlocking.
#include "platform/Log.h"

#include <algorithm>
#include <mutex>

namespace Platform {

namespace {
std::vector<LogSink*>& Sinks() {
    static std::vector<LogSink*> sinks;
    return sinks;
}

// The host's UI thread may log too (a host call posted from a remote-configuration receiver);
// recursive so that a sink may itself log.
std::recursive_mutex& SinkLock() {
    static std::recursive_mutex lock;
    return lock;
}
}  // namespace

void Log::Write(std::string_view entry) {
    std::lock_guard guard(SinkLock());
    for (LogSink* sink : Sinks()) sink->Write(entry);
}

void Log::Trace(std::string_view entry) {
    std::lock_guard guard(SinkLock());
    for (LogSink* sink : Sinks())
        if (sink->TakesTraces()) sink->Write(entry);
}

void Log::AddSink(LogSink* sink) {
    std::lock_guard guard(SinkLock());
    Sinks().push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    std::lock_guard guard(SinkLock());
    auto& sinks = Sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

}  // namespace Platform
