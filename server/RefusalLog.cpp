// The line is written under the mutex so that the counts of one kind come out in order; kinds are few
// (statuses and fixed reasons), so the map stays small.
#include "server/RefusalLog.h"

#include <chrono>

namespace Server {

RefusalLog::RefusalLog(std::function<void(const std::string&)> log,
                       std::function<std::int64_t()> nowMilliseconds)
    : _log(std::move(log)), _now(std::move(nowMilliseconds)) {}

std::int64_t RefusalLog::Now() const {
    if (_now) return _now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void RefusalLog::Count(const std::string& kind, const std::string& example) {
    const std::int64_t now = Now();
    std::lock_guard guard(_mutex);
    Tally& tally = _tallies[kind];
    ++tally.counted;
    tally.example = example;
    if (now - tally.lastLine < 1000) return;
    tally.lastLine = now;
    Write(kind, tally);
}

void RefusalLog::Flush() {
    std::lock_guard guard(_mutex);
    for (auto& [kind, tally] : _tallies) {
        if (tally.counted > 0) Write(kind, tally);
    }
}

void RefusalLog::Write(const std::string& kind, Tally& tally) {
    std::string line = "refused " + std::to_string(tally.counted) + " x " + kind;
    if (!tally.example.empty()) line += " (latest: " + tally.example + ")";
    tally.counted = 0;
    if (_log) _log(line);
}

}  // namespace Server
