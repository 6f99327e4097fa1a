// Entries with line breaks become several console lines, so one long dump cannot hide the rest.
#include "engine/DebugConsole.h"

namespace Platform {

// Splits log entries into a bounded list of lines, shared between threads under _mutex, and keeps
// the switches that decide whether they show. Writers append and trim in one locked step, so
// lines() never copies a half-added entry.
void DebugConsole::Write(std::string_view entry) {
    std::lock_guard guard(_mutex);
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = entry.find('\n', start);
        _lines.emplace_back(
            entry.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    // Trimmed once per entry: with a limit of 200, 198 lines plus 5 new ones drop the oldest 3.
    if (_lines.size() > _maxLines) _lines.erase(_lines.begin(), _lines.begin() + (_lines.size() - _maxLines));
}

std::vector<std::string> DebugConsole::lines() const {
    std::lock_guard guard(_mutex);
    return _lines;
}

void DebugConsole::Clear() {
    std::lock_guard guard(_mutex);
    _lines.clear();
}

void DebugConsole::SetEnabled(bool enabled) {
    _enabled = enabled;
    if (!enabled) _visible = false;
}

void DebugConsole::Toggle() {
    if (_enabled) _visible = !_visible;
}

}  // namespace Platform
