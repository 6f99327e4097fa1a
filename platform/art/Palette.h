// The game's warm palette, in one place so every generated picture and the clear colour agree:
// a dusky plum sky behind a walnut board, cells from honey through tangerine to coral, cream
// panels and honey buttons whose brown labels match the button press colours.
#pragma once

#include "platform/art/PixelImage.h"

namespace Platform::Art {

struct Palette final {
    static constexpr Rgba SKY_TOP = Hex(0x3B2444);
    static constexpr Rgba SKY_BOTTOM = Hex(0x6B3A4B);
    static constexpr Rgba BOARD = Hex(0x4A2E24);
    static constexpr Rgba BOARD_RIM = Hex(0x7A4B34);
    static constexpr Rgba SLOT = Hex(0x5E3B2D);
    static constexpr Rgba CELL_A = Hex(0xFFC94D);  // honey, top-left of the board
    static constexpr Rgba CELL_B = Hex(0xFF8F3F);  // tangerine
    static constexpr Rgba CELL_C = Hex(0xF2555E);  // coral, bottom-right
    static constexpr Rgba TRAY_CELL = Hex(0xFFA940);
    static constexpr Rgba HIGHLIGHT = Hex(0xFFF1B8);
    static constexpr Rgba CREAM = Hex(0xFFF4E0);
    static constexpr Rgba CREAM_RIM = Hex(0xE9B979);
    static constexpr Rgba HONEY = Hex(0xFFD766);
    static constexpr Rgba HONEY_DEEP = Hex(0xF3A82F);
    static constexpr Rgba LABEL = Hex(0xB0630B);       // a button label at rest
    static constexpr Rgba LABEL_DOWN = Hex(0x7C4508);  // while pressed
    static constexpr Rgba INK = Hex(0x5A3420);
    static constexpr Rgba MINT = Hex(0x7FD6A6);
    static constexpr Rgba WHITE = Hex(0xFFFFFF);
    static constexpr Rgba GOLD = Hex(0xFFCF3F);
};

/// The colours of the board's roles: an empty slot, the placed cells (a gradient over the board),
/// a tray cell, where a held piece would land, and the cells of the lines it would clear (a light
/// face inside a dark rim, so the cue holds against light cells and dark slots alike). The warm set
/// is the game's own; the colour-blind set keeps the roles apart also under red-green and
/// blue-yellow deficiencies: cells from yellow to amber with no red, the landing in sky blue, and
/// every pair apart in lightness as well.
struct BoardColours final {
    Rgba slot, cellA, cellB, cellC, trayCell, landing, landingGlow, litFace, litRim;

    static const BoardColours& Of(bool colourBlind);
};

inline constexpr BoardColours WARM_BOARD{Hex(0x5E3B2D),   Palette::CELL_A,    Palette::CELL_B,
                                         Palette::CELL_C, Palette::TRAY_CELL, Hex(0xFFF1B8),
                                         Hex(0xFFE28A),   Hex(0xFFFBEE),      Hex(0x3A1A10)};
inline constexpr BoardColours COLOUR_BLIND_BOARD{Hex(0x3B3246), Hex(0xFFE066), Hex(0xF7C04A),
                                                 Hex(0xE69F00), Hex(0xF0B43C), Hex(0x8FD3FF),
                                                 Hex(0x56B4E9), Hex(0xFFFFFF), Hex(0x10204A)};

inline const BoardColours& BoardColours::Of(bool colourBlind) {
    return colourBlind ? COLOUR_BLIND_BOARD : WARM_BOARD;
}

}  // namespace Platform::Art
