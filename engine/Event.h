// A list of listeners raised together (a button's click, a toggle's change). Listeners added or
// removed while the event is raised take effect from the next raise.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace Platform {

template <typename... Args>
class Event final {
public:
    using Listener = std::function<void(Args...)>;

    /// Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        _listeners.emplace_back(_nextId, std::move(listener));
        return _nextId++;
    }
    void RemoveListener(int id) {
        std::erase_if(_listeners, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    std::size_t listenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) const {
        const auto listeners = _listeners;
        for (const auto& [id, fn] : listeners)
            if (fn) fn(args...);
    }

private:
    std::vector<std::pair<int, Listener>> _listeners;
    int _nextId = 1;
};

}  // namespace Platform
