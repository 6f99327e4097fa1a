// A board cell or a cell offset: x is the column, y the row. Cover lists, light tips and shape
// catalogues are all lists of these.
#pragma once

namespace Modules::BlockGame::Scripts {

struct Position {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const Position&, const Position&) = default;
};

}  // namespace Modules::BlockGame::Scripts
