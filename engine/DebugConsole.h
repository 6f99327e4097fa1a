// The on-screen debug console's model: the latest log entries (it is a log sink) and two switches.
// `enabled` says whether the console may be shown at all (debug environments); `visible` is what
// the toggle key flips. The drawing backend shows `lines()` while both are on. Other threads log
// too (the host link's, the store's writer), so the lines sit behind a lock.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace Platform {

class DebugConsole final : public LogSink {
public:
    /// maxLines: how many of the latest entries are kept (older ones drop off the top).
    explicit DebugConsole(std::size_t maxLines = 200) : _maxLines(maxLines ? maxLines : 1) {}

    void Write(std::string_view entry) override;
    /// A copy of the lines, taken under the lock.
    std::vector<std::string> lines() const;
    void Clear();

    bool enabled() const { return _enabled; }
    /// Switching it off also hides it.
    void SetEnabled(bool enabled);
    bool visible() const { return _enabled && _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    /// The toggle key: flips visibility when enabled, does nothing otherwise.
    void Toggle();

private:
    std::size_t _maxLines;
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
    bool _enabled = false;
    bool _visible = false;
};

}  // namespace Platform
