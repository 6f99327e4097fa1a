// The 81-bit form of the board used by the fast placement questions. Bit y * 9 + x stands for
// cell (x, y), the grid's own storage order, so the form is gathered from the grid with a few
// wide compares. It is never kept beside `board`: every query gathers it from the grid first
// (a few nanoseconds), so the two cannot drift apart when other layers write the grid.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "board/BoardGrid.h"
#include "board/Position.h"

namespace Modules::BlockGame::Scripts {

class BoardBits final {
public:
    using Mask = unsigned __int128;

    static constexpr int CELLS = 81;
    static constexpr Mask ALL = (Mask{1} << CELLS) - 1;

    static constexpr int Index(int x, int y) { return y * 9 + x; }
    static constexpr Mask Bit(int x, int y) { return Mask{1} << Index(x, y); }

    /// Cells holding exactly 1: the only value that blocks a piece.
    static Mask Blocked(const BoardGrid& board);
    /// Cells holding anything but 0: what counts towards a full line.
    static Mask Filled(const BoardGrid& board);
    /// The same two gathers done one cell at a time; the reference the wide form is checked against.
    static Mask BlockedPlain(const BoardGrid& board);
    static Mask FilledPlain(const BoardGrid& board);

    static constexpr Mask RowMask(int y) { return Mask{0x1FF} << (9 * y); }
    static constexpr Mask ColumnMask(int x) {
        Mask m = 0;
        for (int y = 0; y < 9; ++y) m |= Bit(x, y);
        return m;
    }
    static constexpr Mask SquareMask(int k) {
        Mask m = 0;
        for (int y = 3 * (k / 3); y < 3 * (k / 3) + 3; ++y) {
            for (int x = 3 * (k % 3); x < 3 * (k % 3) + 3; ++x) m |= Bit(x, y);
        }
        return m;
    }

    static constexpr int Count(Mask m) {
        return std::popcount(static_cast<std::uint64_t>(m)) +
               std::popcount(static_cast<std::uint64_t>(m >> 64));
    }
    static constexpr bool Has(Mask m, int x, int y) { return ((m >> Index(x, y)) & 1) != 0; }
};

}  // namespace Modules::BlockGame::Scripts
