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

}  // namespace Platform::Art
