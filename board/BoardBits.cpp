// The plain, cell-by-cell gather of the grid into bits: the form used where wide compares are
// not available, and the reference the wide form in the header is tested against.
#include "board/BoardBits.h"

namespace Modules::BlockGame::Scripts {

namespace {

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

}  // namespace Modules::BlockGame::Scripts
