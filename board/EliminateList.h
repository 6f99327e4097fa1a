// What a placement fills up: the full rows, columns and 3 x 3 squares, each list ascending.
// Square k covers rows 3*(k/3)..+2 and columns 3*(k%3)..+2, numbered along x first.
#pragma once

#include <cstddef>

#include "board/FixedList.h"

namespace Modules::BlockGame::Scripts {

using IndexList = FixedList<int, 9>;

struct EliminateList {
    IndexList eliminateListY;       ///< y of every full row
    IndexList eliminateListX;       ///< x of every full column
    IndexList eliminateListSudoku;  ///< number of every full square

    /// Rows + columns + squares: the move's combo.
    constexpr std::size_t LineCount() const {
        return eliminateListY.size() + eliminateListX.size() + eliminateListSudoku.size();
    }
    friend constexpr bool operator==(const EliminateList&, const EliminateList&) = default;
};

}  // namespace Modules::BlockGame::Scripts
