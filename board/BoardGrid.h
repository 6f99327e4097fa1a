// The 9 x 9 grid of cells, indexed [y][x]: 0 empty, 1 filled. The board model keeps one with
// its bit forms (KeptGrid); this plain form is what grids are copied, stored and compared as.
#pragma once

#include <array>

namespace Modules::BlockGame::Scripts {

using BoardGrid = std::array<std::array<int, 9>, 9>;

}  // namespace Modules::BlockGame::Scripts
