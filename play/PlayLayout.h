// Where the play session stands on screen: the board's pitch and place and the tray manager's
// place under the main camera. Plain numbers, so the components that need them and the templates
// that build those components read them without including one another.
#pragma once

struct PlayLayout {
    /// World units between two board cells; a piece is drawn 3.3333333 times its tray size on
    /// the board, so a tray cell is 0.3 units.
    static constexpr float BOARD_PITCH = 1.0f;
    static constexpr float TRAY_SCALE = 0.3f;
    /// Where the board's centre and the tray manager stand under the main camera.
    static constexpr float BOARD_X = 0.0f, BOARD_Y = 1.0f;
    static constexpr float MANAGER_X = 0.265f, MANAGER_Y = 1.6f;
};
