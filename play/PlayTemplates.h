// The templates of the play session, built by our own code: the tray manager with its save box
// and catch area, the board with 81 slots and 81 markers, the 19 pieces, the cell shadow, the
// rotate marker, the three fall-down fragments, the line and square flashes, the combo and streak
// bursts, the score pop-up and the light tips. Sprites come from the generated atlases "block"
// and "fx" through the sprite atlas cache.
#pragma once

#include "play/PlayLayout.h"

namespace Platform {
class Scene;
}

/// The layout's numbers are read through here too (PlayTemplates::BOARD_PITCH).
class PlayTemplates final : public PlayLayout {
public:
    /// Registers every play template in the scene's registry (replacing older ones).
    static void Register(Platform::Scene& scene);
};
