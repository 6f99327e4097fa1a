// Refusals as a few log lines: each kind (a status, a reason) is counted, and written at most
// once a second with the count since its previous line, so a flood of bad requests or a store
// outage costs the log a line a second per kind, not one per request. Lines carry no request
// bytes beyond what the caller passes as the kind's latest example.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace Server {

class RefusalLog final {
public:
    /// log receives the lines; nowMilliseconds is a steady clock (the real one when empty).
    explicit RefusalLog(std::function<void(const std::string&)> log,
                        std::function<std::int64_t()> nowMilliseconds = {});
    /// Counts one refusal of kind; example, the latest one, goes into the line.
    void Count(const std::string& kind, const std::string& example = "");
    /// Writes a line for every kind counted since its last line (when the server stops).
    void Flush();

private:
    struct Tally final {
        std::int64_t lastLine = -1'000'000;
        std::int64_t counted = 0;
        std::string example;
    };
    void Write(const std::string& kind, Tally& tally);
    std::int64_t Now() const;

    std::function<void(const std::string&)> _log;
    std::function<std::int64_t()> _now;
    std::mutex _mutex;
    std::map<std::string, Tally> _tallies;
};

}  // namespace Server
