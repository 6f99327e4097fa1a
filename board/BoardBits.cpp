// Gathering the grid into bits. On SSE2 machines four cells are compared at once and sixteen
// results packed into one byte mask; elsewhere the plain loop serves. Both give the same bits,
// which the tests check on random grids.
#include "board/BoardBits.h"

#include <cstring>

namespace Modules::BlockGame::Scripts {

namespace {

static_assert(sizeof(BoardGrid) == 81 * sizeof(int), "the grid must be 81 packed ints");

template <bool ONLY_ONE>
BoardBits::Mask GatherPlain(const BoardGrid& board) {
    std::uint64_t low = 0, high = 0;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const int v = board[y][x];
            const std::uint64_t bit = ONLY_ONE ? (v == 1) : (v != 0);
            const int i = BoardBits::Index(x, y);
            if (i < 64) {
                low |= bit << i;
            } else {
                high |= bit << (i - 64);
            }
        }
    }
    return (BoardBits::Mask{high} << 64) | low;
}

#if defined(__SSE2__) && defined(__GNUC__)
#define CUBRIK_WIDE_GATHER 1

typedef int Int4 __attribute__((vector_size(16)));
typedef short Short8 __attribute__((vector_size(16)));
typedef char Char16 __attribute__((vector_size(16)));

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

BoardBits::Mask GatherEqual(const BoardGrid& board, int value) {
    // Read as bytes of the whole grid, so a load may run across the end of a row.
    const auto* cells = reinterpret_cast<const unsigned char*>(&board);
    const Int4 v = {value, value, value, value};
    const std::uint64_t low = std::uint64_t{EqualBits16(cells, v)} |
                              std::uint64_t{EqualBits16(cells + 64, v)} << 16 |
                              std::uint64_t{EqualBits16(cells + 128, v)} << 32 |
                              std::uint64_t{EqualBits16(cells + 192, v)} << 48;
    const std::uint64_t high =
        std::uint64_t{EqualBits16(cells + 256, v)} | std::uint64_t{board[8][8] == value} << 16;
    return (BoardBits::Mask{high} << 64) | low;
}
#endif

}  // namespace

BoardBits::Mask BoardBits::BlockedPlain(const BoardGrid& board) { return GatherPlain<true>(board); }
BoardBits::Mask BoardBits::FilledPlain(const BoardGrid& board) { return GatherPlain<false>(board); }

#ifdef CUBRIK_WIDE_GATHER
BoardBits::Mask BoardBits::Blocked(const BoardGrid& board) { return GatherEqual(board, 1); }
BoardBits::Mask BoardBits::Filled(const BoardGrid& board) { return ~GatherEqual(board, 0) & ALL; }
#else
BoardBits::Mask BoardBits::Blocked(const BoardGrid& board) { return BlockedPlain(board); }
BoardBits::Mask BoardBits::Filled(const BoardGrid& board) { return FilledPlain(board); }
#endif

}  // namespace Modules::BlockGame::Scripts
