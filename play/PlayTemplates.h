// The templates of the play session, built by our own code: the tray manager with its save box
// and catch area, the board with 81 slots and 81 markers, the 19 pieces, the cell shadow, the
// rotate marker, the three fall-down fragments, the line and square flashes, the combo and streak
// bursts, the score pop-up and the light tips. Sprites come from the generated atlases "block"
// and "fx" through the sprite atlas cache.
#pragma once

namespace Platform {
class Scene;
}

class PlayTemplates final {
public:
    /// World units between two board cells; a piece is drawn 3.3333333 times its tray size on
    /// the board, so a tray cell is 0.3 units.
    static constexpr float BOARD_PITCH = 1.0f;
    static constexpr float TRAY_SCALE = 0.3f;
    /// Where the board's centre and the tray manager stand under the main camera.
    static constexpr float BOARD_X = 0.0f, BOARD_Y = 1.0f;
    static constexpr float MANAGER_X = 0.265f, MANAGER_Y = 1.6f;

    /// Registers every play template in the scene's registry (replacing older ones).
    static void Register(Platform::Scene& scene);
};
