// The 9 x 9 grid of cells, indexed [y][x]: 0 empty, 1 filled. Other layers write into it
// directly (undo and revival write 0s), so it is the one source of truth for every rule.
#pragma once

#include <array>

namespace Modules::BlockGame::Scripts {

using BoardGrid = std::array<std::array<int, 9>, 9>;

}  // namespace Modules::BlockGame::Scripts
