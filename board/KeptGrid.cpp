// A whole grid written at once: the bit forms gathered from it in one pass.
#include "board/KeptGrid.h"

namespace Modules::BlockGame::Scripts {

KeptGrid& KeptGrid::operator=(const BoardGrid& grid) {
    _grid = grid;
    const BoardBits::Cells cells = BoardBits::Gather(_grid);
    _blocked = cells.blocked;
    _filled = cells.filled;
    _blockedByColumn = BoardBits::ByColumn(cells.blocked);
    return *this;
}

}  // namespace Modules::BlockGame::Scripts
