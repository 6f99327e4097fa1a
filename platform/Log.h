// The debug log: plain text entries, fanned out to every installed sink. Entries are written
// exactly as the game forms them; a sink adds nothing but its own line separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(std::string_view entry) = 0;
    /// Whether the play-by-play entries (the board, each move) reach this sink.
    virtual bool TakesTraces() const { return true; }
};

class Log final {
public:
    /// Sends one entry to every sink. Never pass tokens or MAC keys here.
    static void Write(std::string_view entry);
    /// A play-by-play entry (the board, each move's score): only to the sinks that take them, so
    /// that a page for players keeps the game's course out of its console.
    static void Trace(std::string_view entry);
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
};

/// Keeps every entry, for tests and the on-screen console.
class MemoryLogSink final : public LogSink {
public:
    void Write(std::string_view entry) override { entries.emplace_back(entry); }
    std::vector<std::string> entries;
};

/// Installs a sink for the lifetime of a scope.
class ScopedLogSink final {
public:
    explicit ScopedLogSink(LogSink& sink) : _sink(sink) { Log::AddSink(&_sink); }
    ~ScopedLogSink() { Log::RemoveSink(&_sink); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink& _sink;
};

}  // namespace Platform
