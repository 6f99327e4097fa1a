// The player's access options as the layers under the game read them: less motion, the palette for
// players who tell colours apart poorly, and larger tray pieces. The game copies them from its archive
// whenever they may have changed; the windows, the effects and the art read them here, so they
// need nothing of the archive. The page's script reports the browser's motion preference, which is
// the default until the player chooses.
#pragma once

namespace Platform {

struct AccessOptions {
    bool reduceMotion = false;
    bool colourBlind = false;
    bool largeTray = false;
};

class Accessibility final {
public:
    static const AccessOptions& Current() { return _current; }
    static bool ReduceMotion() { return _current.reduceMotion; }
    static bool ColourBlind() { return _current.colourBlind; }
    static bool LargeTray() { return _current.largeTray; }
    static void Set(const AccessOptions& options) { _current = options; }

    /// What the machine asks for before the player chooses (the browser's prefers-reduced-motion).
    static bool SystemReducesMotion() { return _systemReducesMotion; }
    static void SetSystemReducesMotion(bool reduce) { _systemReducesMotion = reduce; }

    /// Back to a fresh process's options. For tests.
    static void Reset() {
        _current = {};
        _systemReducesMotion = false;
    }

private:
    static inline AccessOptions _current;
    static inline bool _systemReducesMotion = false;
};

}  // namespace Platform
