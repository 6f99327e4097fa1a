// The 81-bit form of the board used by the fast placement questions. Bit y * 9 + x stands for
// cell (x, y), the grid's own storage order, so the form is gathered from the grid with a few
// wide compares. It is never kept beside `board`: every query gathers it from the grid first
// (a few nanoseconds), so the two cannot drift apart when other layers write the grid.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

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

    /// Cells holding exactly 1: the only value that blocks a piece. A few nanoseconds.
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

namespace BoardBitsDetail {
#if defined(__SSE2__) && defined(__GNUC__)
// The wide loads read the grid as one run of 81 ints, across the ends of rows.
static_assert(sizeof(BoardGrid) == 81 * sizeof(int), "the grid must be 81 packed ints");
#define CUBRIK_WIDE_GATHER 1

typedef int Int4 __attribute__((vector_size(16)));
typedef short Short8 __attribute__((vector_size(16)));

/// One bit per cell for sixteen consecutive cells: set where the cell equals `value`.
inline unsigned EqualBits16(const unsigned char* cells, Int4 value) {
    Int4 a, b, c, d;
    std::memcpy(&a, cells, 16);
    std::memcpy(&b, cells + 16, 16);
    std::memcpy(&c, cells + 32, 16);
    std::memcpy(&d, cells + 48, 16);
    const Short8 ab = __builtin_ia32_packssdw128(a == value, b == value);
    const Short8 cd = __builtin_ia32_packssdw128(c == value, d == value);
    return static_cast<unsigned>(__builtin_ia32_pmovmskb128(__builtin_ia32_packsswb128(ab, cd)));
}

inline BoardBits::Mask GatherEqual(const BoardGrid& board, int value) {
    // Read as bytes of the whole grid, so a load may run across the end of a row.
    const auto* cells = reinterpret_cast<const unsigned char*>(&board);
    const Int4 v = {value, value, value, value};
    const std::uint64_t low =
        std::uint64_t{EqualBits16(cells, v)} | std::uint64_t{EqualBits16(cells + 64, v)} << 16 |
        std::uint64_t{EqualBits16(cells + 128, v)} << 32 | std::uint64_t{EqualBits16(cells + 192, v)} << 48;
    const std::uint64_t high =
        std::uint64_t{EqualBits16(cells + 256, v)} | std::uint64_t{board[8][8] == value} << 16;
    return (BoardBits::Mask{high} << 64) | low;
}
#endif
}  // namespace BoardBitsDetail

#ifdef CUBRIK_WIDE_GATHER
// On SSE2 machines four cells are compared at once and sixteen results packed into one mask.
inline BoardBits::Mask BoardBits::Blocked(const BoardGrid& board) {
    return BoardBitsDetail::GatherEqual(board, 1);
}
inline BoardBits::Mask BoardBits::Filled(const BoardGrid& board) {
    return ~BoardBitsDetail::GatherEqual(board, 0) & ALL;
}
#else
inline BoardBits::Mask BoardBits::Blocked(const BoardGrid& board) {
    return BlockedPlain(board);
}
inline BoardBits::Mask BoardBits::Filled(const BoardGrid& board) {
    return FilledPlain(board);
}
#endif

}  // namespace Modules::BlockGame::Scripts
