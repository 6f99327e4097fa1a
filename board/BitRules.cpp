// Full-line detection on the 81-bit form: a handful of word-wide shifts find every full row,
// column and square at once.
#include "board/BitRules.h"

#include <array>

namespace Modules::BlockGame::Scripts {

namespace {

using Mask = BoardBits::Mask;

template <class Make>
constexpr std::array<Mask, 9> MakeMasks(Make make) {
    std::array<Mask, 9> masks{};
    for (int i = 0; i < 9; ++i) masks[i] = make(i);
    return masks;
}

// Each line in both forms. The column form of a row is the row form of a column and back.
constexpr std::array<Mask, 9> ROW_MASKS = MakeMasks(BoardBits::RowMask);
constexpr std::array<Mask, 9> COLUMN_MASKS = MakeMasks(BoardBits::ColumnMask);
constexpr std::array<Mask, 9> SQUARE_MASKS = MakeMasks(BoardBits::SquareMask);
constexpr std::array<Mask, 9> SQUARE_COLUMN_MASKS =
    MakeMasks([](int k) { return BoardBits::SquareMask(3 * (k % 3) + k / 3); });

/// Bit i set where cells i, i + step and i + 2 * step of w are all set.
constexpr std::uint64_t Run3(std::uint64_t w, int step) {
    return w & (w >> step) & (w >> (2 * step));
}

}  // namespace

BitRules::Lines BitRules::FullLines(Mask filled) {
    // Rows 0..5 (bands 0 and 1) and rows 6..8 (band 2) apart, so no line and no square straddles
    // a word and every test is a few word-wide shifts.
    constexpr std::uint64_t SIX_ROWS = (std::uint64_t{1} << 54) - 1;
    const std::uint64_t top = static_cast<std::uint64_t>(filled) & SIX_ROWS;
    const std::uint64_t bottom = static_cast<std::uint64_t>(filled >> 54);
    const std::uint64_t topRuns = Run3(top, 1), bottomRuns = Run3(bottom, 1);
    // Bit 9 * y where row y is full: three runs of three from its first cell.
    const std::uint64_t topRows = Run3(topRuns, 3) & 0x201008040201,
                        bottomRows = Run3(bottomRuns, 3) & 0x40201;
    // Bit x where column x is full: the rows of each word ANDed down, then both words.
    const std::uint64_t topPairs = top & (top >> 9);
    const std::uint64_t columns = topPairs & (topPairs >> 18) & (topPairs >> 36) & Run3(bottom, 9) & 0x1FF;
    // Bit of a square's first cell where the square is full: three runs of three, one per row.
    const std::uint64_t topSquares = Run3(topRuns, 9) & 0x248000049,
                        bottomSquares = Run3(bottomRuns, 9) & 0x49;
    Lines lines;
    // Most placements fill nothing.
    if ((topRows | bottomRows | columns | topSquares | bottomSquares) == 0) return lines;
    const std::uint32_t rowBits = [&] {
        std::uint32_t bits = 0;
        for (int y = 0; y < 6; ++y) bits |= static_cast<std::uint32_t>((topRows >> (9 * y)) & 1) << y;
        for (int y = 6; y < 9; ++y)
            bits |= static_cast<std::uint32_t>((bottomRows >> (9 * (y - 6))) & 1) << y;
        return bits;
    }();
    const std::uint32_t squareBits = [&] {
        std::uint32_t bits = 0;
        for (int k = 0; k < 6; ++k) {
            bits |= static_cast<std::uint32_t>((topSquares >> (27 * (k / 3) + 3 * (k % 3))) & 1) << k;
        }
        for (int k = 6; k < 9; ++k)
            bits |= static_cast<std::uint32_t>((bottomSquares >> (3 * (k - 6))) & 1) << k;
        return bits;
    }();
    for (std::uint32_t b = rowBits; b != 0; b &= b - 1) {
        const int y = std::countr_zero(b);
        lines.lists.eliminateListY.push_back(y);
        lines.byRow |= ROW_MASKS[y];
        lines.byColumn |= COLUMN_MASKS[y];
    }
    for (auto b = static_cast<std::uint32_t>(columns); b != 0; b &= b - 1) {
        const int x = std::countr_zero(b);
        lines.lists.eliminateListX.push_back(x);
        lines.byRow |= COLUMN_MASKS[x];
        lines.byColumn |= ROW_MASKS[x];
    }
    for (std::uint32_t b = squareBits; b != 0; b &= b - 1) {
        const int k = std::countr_zero(b);
        lines.lists.eliminateListSudoku.push_back(k);
        lines.byRow |= SQUARE_MASKS[k];
        lines.byColumn |= SQUARE_COLUMN_MASKS[k];
    }
    return lines;
}

}  // namespace Modules::BlockGame::Scripts
