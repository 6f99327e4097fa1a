// The access options kept with the player's other settings in the archive: "setting" →
// "reduce_motion", "colour_blind" and "large_tray". Apply copies them to Platform::Accessibility,
// where the windows, effects and art read them. An archive without "reduce_motion" (a player who
// never chose) follows what the machine asks for: off on the desktop, the browser's
// prefers-reduced-motion on the page.
#pragma once

#include "platform/Accessibility.h"

namespace Main {

class AccessSettings final {
public:
    static constexpr const char* REDUCE_MOTION = "reduce_motion";
    static constexpr const char* COLOUR_BLIND = "colour_blind";
    static constexpr const char* LARGE_TRAY = "large_tray";

    /// The options as the archive holds them now.
    static Platform::AccessOptions Read();
    /// Writes into the archive those of the three that differ from what it reads now (not saved: the
    /// settings window saves on closing).
    static void Write(const Platform::AccessOptions& options);
    /// Read, then hand them to the layers below; true when anything changed.
    static bool Apply();
};

}  // namespace Main
