// The plain, cell-by-cell gather of the grid into bits (the form used where wide compares are
// not available, and the reference the wide form in the header is tested against), and the turn
// of a row-form mask into the column form.
#include "board/BoardBits.h"

#include <array>

namespace Modules::BlockGame::Scripts {

namespace {

// SPREAD[r] puts bit x of a 9-bit row at bit 9 * x: one row of the row form, in the column form.
constexpr std::array<BoardBits::Mask, 512> SPREAD = [] {
    std::array<BoardBits::Mask, 512> spread{};
    for (int r = 0; r < 512; ++r) {
        for (int x = 0; x < 9; ++x) {
            if ((r >> x) & 1) spread[r] |= BoardBits::Mask{1} << (9 * x);
        }
    }
    return spread;
}();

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

}  // namespace

BoardBits::Mask BoardBits::BlockedPlain(const BoardGrid& board) {
    return GatherPlain<true>(board);
}
BoardBits::Mask BoardBits::FilledPlain(const BoardGrid& board) {
    return GatherPlain<false>(board);
}

BoardBits::Mask BoardBits::ByColumn(Mask byRow) {
    Mask byColumn = 0;
    for (int y = 0; y < 9; ++y) byColumn |= SPREAD[static_cast<std::uint32_t>(byRow >> (9 * y)) & 0x1FF] << y;
    return byColumn;
}

}  // namespace Modules::BlockGame::Scripts
