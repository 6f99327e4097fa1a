// The player's access options as the layers under the game read them: less motion, the palette for
// players who tell colours apart poorly, and larger tray pieces. The game copies them from its archive
// whenever they may have changed; the windows, the effects and the art read them here, so they
// need nothing of the archive. The page's script reports the browser's motion preference, which is
// the default until the player chooses.
#pragma once

#include <functional>
#include <string>
#include <utility>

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

    /// Tells a screen reader what just happened (the page's live region); the last text is kept for the
    /// dump. Without a screen reader's channel (the desktop) it is only kept.
    static void Announce(const std::string& text) {
        _announced = text;
        if (_announcer) _announcer(text);
    }
    static const std::string& LastAnnouncement() { return _announced; }
    static void SetAnnouncer(std::function<void(const std::string&)> announcer) {
        _announcer = std::move(announcer);
    }

    /// Where the machine says whether it can vibrate (the page: the browser's vibration); without a
    /// word, as on the desktop, the game offers the switch as it always did.
    static void SetVibrator(std::function<void(int)> vibrate) { _vibrator = std::move(vibrate); }
    static void SetCannotVibrate() { _cannotVibrate = true; }
    static bool CannotVibrate() { return _cannotVibrate; }
    /// Vibrates for so many milliseconds where the machine can itself; false when it leaves it to a host.
    static bool Vibrate(int milliseconds) {
        if (!_vibrator) return false;
        _vibrator(milliseconds);
        return true;
    }

    /// Back to a fresh process's options. For tests.
    static void Reset() {
        _current = {};
        _systemReducesMotion = false;
        _announced.clear();
        _announcer = nullptr;
        _vibrator = nullptr;
        _cannotVibrate = false;
    }

private:
    static inline AccessOptions _current;
    static inline bool _systemReducesMotion = false;
    static inline std::string _announced;
    static inline std::function<void(const std::string&)> _announcer;
    static inline std::function<void(int)> _vibrator;
    static inline bool _cannotVibrate = false;
};

}  // namespace Platform
