#include "platform/Log.h"

#include <algorithm>

namespace Platform {

namespace {
std::vector<LogSink*>& Sinks() {
    static std::vector<LogSink*> sinks;
    return sinks;
}
}  // namespace

void Log::Write(std::string_view entry) {
    for (LogSink* sink : Sinks()) sink->Write(entry);
}

void Log::AddSink(LogSink* sink) { Sinks().push_back(sink); }

void Log::RemoveSink(LogSink* sink) {
    auto& sinks = Sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

}  // namespace Platform
