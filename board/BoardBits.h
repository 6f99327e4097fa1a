// The 81-bit forms of the board used by the fast placement questions. The row form has bit
// y * 9 + x for cell (x, y), the grid's own storage order, so it is gathered from the grid with a
// few wide compares. The column form has bit x * 9 + y, the order in which the fitting anchors
// are listed (x first, then y), so anchors found in it come out already in list order.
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

    /// Both masks of one grid, from one pass over it.
    struct Cells {
        Mask blocked = 0;  ///< cells holding exactly 1: the only value that blocks a piece
        Mask filled = 0;   ///< cells holding anything but 0: what counts towards a full line
    };

    static constexpr int Index(int x, int y) { return y * 9 + x; }
    static constexpr Mask Bit(int x, int y) { return Mask{1} << Index(x, y); }
    static constexpr int ColumnIndex(int x, int y) { return x * 9 + y; }
    static constexpr Mask ColumnBit(int x, int y) { return Mask{1} << ColumnIndex(x, y); }

    /// Cells holding exactly 1, row form. A few nanoseconds.
    static Mask Blocked(const BoardGrid& board);
    /// Cells holding anything but 0, row form.
    static Mask Filled(const BoardGrid& board);
    /// Both at once, for the questions that need both.
    static Cells Gather(const BoardGrid& board);
    /// The same gathers done one cell at a time; the reference the wide form is checked against.
    static Mask BlockedPlain(const BoardGrid& board);
    static Mask FilledPlain(const BoardGrid& board);

    /// The column form of a row-form mask: nine table look-ups, about as dear as a gather.
    static Mask ByColumn(Mask byRow);

    /// The position of the k-th set bit (k from 0, below Count(m)) counted from bit 0.
    static int NthBit(Mask m, int k);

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

    /// Calls f(i) for every set bit i of m, lowest first.
    template <class F>
    static void ForEachBit(Mask m, F f) {
        for (auto bits = static_cast<std::uint64_t>(m); bits != 0; bits &= bits - 1)
            f(std::countr_zero(bits));
        for (auto bits = static_cast<std::uint64_t>(m >> 64); bits != 0; bits &= bits - 1)
            f(64 + std::countr_zero(bits));
    }
};

namespace BoardBitsDetail {

/// The select inside one byte: SELECT_IN_BYTE[b][r] is the position of the r-th set bit of b.
inline constexpr auto SELECT_IN_BYTE = [] {
    struct Table {
        unsigned char at[256][8];
    } table{};
    for (int b = 0; b < 256; ++b) {
        int r = 0;
        for (int i = 0; i < 8; ++i) {
            if ((b >> i) & 1) table.at[b][r++] = static_cast<unsigned char>(i);
        }
    }
    return table;
}();

/// The k-th set bit of a word, k below its popcount: byte counts summed up the word by one
/// multiplication, the byte found by comparing all eight sums with k at once, then a table.
inline int NthBit64(std::uint64_t w, int k) {
    constexpr std::uint64_t ONES = 0x0101010101010101, HIGHS = 0x8080808080808080;
    std::uint64_t counts = w - ((w >> 1) & 0x5555555555555555);
    counts = (counts & 0x3333333333333333) + ((counts >> 2) & 0x3333333333333333);
    counts = (counts + (counts >> 4)) & 0x0F0F0F0F0F0F0F0F;
    const std::uint64_t sums = counts * ONES;  // byte i: set bits in bytes 0..i, at most 64
    // High bit of byte i set where sums_i <= k; k <= 63 and sums_i <= 64, so no byte borrows.
    const std::uint64_t atMost = ((static_cast<std::uint64_t>(k) * ONES | HIGHS) - sums) & HIGHS;
    const int byte = std::popcount(atMost);
    const int before = static_cast<int>(((sums << 8) >> (8 * byte)) & 0xFF);
    return 8 * byte + SELECT_IN_BYTE.at[(w >> (8 * byte)) & 0xFF][k - before];
}

#if defined(__SSE2__) && defined(__GNUC__)
// The wide loads read the grid as one run of 81 ints, across the ends of rows.
static_assert(sizeof(BoardGrid) == 81 * sizeof(int), "the grid must be 81 packed ints");
#define CUBRIK_WIDE_GATHER 1

typedef int Int4 __attribute__((vector_size(16)));
typedef short Short8 __attribute__((vector_size(16)));
typedef char Char16 __attribute__((vector_size(16)));

/// Sixteen consecutive cells narrowed to bytes with saturation: 0 stays 0 and 1 stays 1, and no
/// other int becomes either, so the byte answers both questions about its cell.
inline Char16 Narrow16(const unsigned char* cells) {
    Int4 a, b, c, d;
    std::memcpy(&a, cells, 16);
    std::memcpy(&b, cells + 16, 16);
    std::memcpy(&c, cells + 32, 16);
    std::memcpy(&d, cells + 48, 16);
    return __builtin_ia32_packsswb128(__builtin_ia32_packssdw128(a, b), __builtin_ia32_packssdw128(c, d));
}

inline std::uint64_t Bits16(Char16 bytes, char value) {
    const Char16 v = {value, value, value, value, value, value, value, value,
                      value, value, value, value, value, value, value, value};
    return static_cast<unsigned>(__builtin_ia32_pmovmskb128(bytes == v));
}

/// Cells equal to `value` (0 or 1), row form.
inline BoardBits::Mask GatherEqual(const BoardGrid& board, char value) {
    // Read as bytes of the whole grid, so a load may run across the end of a row.
    const auto* cells = reinterpret_cast<const unsigned char*>(&board);
    const std::uint64_t low = Bits16(Narrow16(cells), value) | Bits16(Narrow16(cells + 64), value) << 16 |
                              Bits16(Narrow16(cells + 128), value) << 32 |
                              Bits16(Narrow16(cells + 192), value) << 48;
    const std::uint64_t high = Bits16(Narrow16(cells + 256), value) | std::uint64_t{board[8][8] == value}
                                                                          << 16;
    return (BoardBits::Mask{high} << 64) | low;
}

inline BoardBits::Cells GatherBoth(const BoardGrid& board) {
    const auto* cells = reinterpret_cast<const unsigned char*>(&board);
    std::uint64_t ones[5], zeros[5];
    for (int i = 0; i < 5; ++i) {
        const Char16 bytes = Narrow16(cells + 64 * i);
        ones[i] = Bits16(bytes, 1);
        zeros[i] = Bits16(bytes, 0);
    }
    const std::uint64_t last1 = board[8][8] == 1, last0 = board[8][8] == 0;
    const BoardBits::Mask blocked = BoardBits::Mask{ones[4] | last1 << 16} << 64 | ones[0] | ones[1] << 16 |
                                    ones[2] << 32 | ones[3] << 48;
    const BoardBits::Mask zero = BoardBits::Mask{zeros[4] | last0 << 16} << 64 | zeros[0] | zeros[1] << 16 |
                                 zeros[2] << 32 | zeros[3] << 48;
    return {blocked, ~zero & BoardBits::ALL};
}
#endif

}  // namespace BoardBitsDetail

inline int BoardBits::NthBit(Mask m, int k) {
    const auto low = static_cast<std::uint64_t>(m);
    const int lowCount = std::popcount(low);
    if (k < lowCount) return BoardBitsDetail::NthBit64(low, k);
    return 64 + BoardBitsDetail::NthBit64(static_cast<std::uint64_t>(m >> 64), k - lowCount);
}

#ifdef CUBRIK_WIDE_GATHER
// On SSE2 machines sixteen cells are narrowed to bytes at once and compared in one go.
inline BoardBits::Mask BoardBits::Blocked(const BoardGrid& board) {
    return BoardBitsDetail::GatherEqual(board, 1);
}
inline BoardBits::Mask BoardBits::Filled(const BoardGrid& board) {
    return ~BoardBitsDetail::GatherEqual(board, 0) & ALL;
}
inline BoardBits::Cells BoardBits::Gather(const BoardGrid& board) {
    return BoardBitsDetail::GatherBoth(board);
}
#else
inline BoardBits::Mask BoardBits::Blocked(const BoardGrid& board) {
    return BlockedPlain(board);
}
inline BoardBits::Mask BoardBits::Filled(const BoardGrid& board) {
    return FilledPlain(board);
}
inline BoardBits::Cells BoardBits::Gather(const BoardGrid& board) {
    return {BlockedPlain(board), FilledPlain(board)};
}
#endif

}  // namespace Modules::BlockGame::Scripts
