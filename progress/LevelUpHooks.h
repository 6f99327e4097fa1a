// What the level-up window tells the layers above it: the game screen installs onClosed while
// it exists, to point the new player's guide at the settings button once the window is gone.
#pragma once

#include <functional>

namespace Main {

class LevelUpHooks final {
public:
    /// Raised after the level-up window has closed; empty while no game screen exists.
    static inline std::function<void()> onClosed;

    static void RaiseClosed() {
        if (onClosed) onClosed();
    }
};

}  // namespace Main
