// The game's command line: window or headless, and what a run is pinned to (script, seed, start
// clock, data folder, debug log file). Parsing is pure so every bad form gets a clear message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Platform::Headless {

struct LaunchOptions {
    bool headless = false;
    std::string script;
    std::optional<std::uint64_t> seed;
    std::optional<std::int64_t> clockUnixSeconds;  // UTC at start
    std::string dataDir;
    std::string logFile;
    bool help = false;
    /// The engine's showcase scene instead of the game.
    bool showcase = false;
    /// --settings FILE, --run-mode desktop|hosted|unhosted, --host-socket PATH; checked by the
    /// online layer, which names a bad value.
    std::optional<std::string> settingsFile;
    std::optional<std::string> runMode;
    std::optional<std::string> hostSocket;
    /// --size WxH: the window (points) or off-screen surface (pixels); the engine's default when
    /// not given.
    std::optional<int> width, height;
    /// --region domestic|oversea: where the made-up desktop user lives (language, game clock);
    /// a host reports its own user's region.
    std::optional<bool> oversea;

    static std::variant<LaunchOptions, std::string> Parse(const std::vector<std::string>& args);
    static const char* Usage();
};

/// "2026-03-07T23:50:00Z" to Unix seconds, or nothing for any other form or an impossible date.
std::optional<std::int64_t> ParseUtcTimestamp(const std::string& text);

}  // namespace Platform::Headless
