// What the level-up and treasure windows tell the round above them. The game screen installs the
// hooks while it exists; the windows raise them and never include the progress bar that opens
// them, so the bar's controllers and the windows do not reach back into each other.
#pragma once

#include <functional>

namespace Main {

class RewardWindowHooks final {
public:
    /// Hides the undo button and forgets the undoable drop, when a round is in progress: a move
    /// that completed a level or opened a treasure cannot be taken back. Empty while no game
    /// screen exists.
    static inline std::function<void()> forgetUndo;
    /// Raised after the level-up window has closed, to point the new player's guide at the
    /// settings button once the window is gone; empty while no game screen exists.
    static inline std::function<void()> onLevelUpClosed;

    static void ForgetUndo() {
        if (forgetUndo) forgetUndo();
    }
    static void RaiseLevelUpClosed() {
        if (onLevelUpClosed) onLevelUpClosed();
    }
};

}  // namespace Main
