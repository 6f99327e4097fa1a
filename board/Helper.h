// Static helpers of the board rules: the empty board, the bounds test, writing full lines,
// sums and weighted walks over weight tables, the debug print and the piece template names.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "board/BoardGrid.h"
#include "board/EliminateList.h"

namespace Modules::BlockGame::Scripts {

class Helper final {
public:
    /// Piece template names by shape value.
    static constexpr std::array<std::string_view, 19> theBlockTemplates = {
        "Block-1-1", "Block-2-1", "Block-2-2", "Block-3-1", "Block-3-2", "Block-3-3", "Block-4-1",
        "Block-4-2", "Block-4-3", "Block-4-4", "Block-4-5", "Block-4-6", "Block-4-7", "Block-5-1",
        "Block-5-2", "Block-5-3", "Block-5-4", "Block-5-5", "Block-9-1"};

    /// A new board, all zeros.
    static BoardGrid CreateBoard() { return BoardGrid{}; }

    /// min <= target < max.
    static constexpr bool InRange(double target, int min, int max) { return min <= target && target < max; }

    /// Writes setValue into every cell of every listed row, column and square.
    static void SetBoardByEliminateList(BoardGrid& board, const EliminateList& lists, int setValue);

    /// Sum of the elements; 0 for an empty array.
    static constexpr int ArraySum(std::span<const int> values) {
        int sum = 0;
        for (int v : values) sum += v;
        return sum;
    }

    /// The weighted walk: subtract weight i from r and answer the first i where r <= 0; 0 when
    /// the walk runs out. With r uniform in 1..ArraySum(weights), i has probability weight/sum.
    static constexpr int WeightedIndex(std::span<const int> weights, int r) {
        for (std::size_t i = 0; i < weights.size(); ++i) {
            r -= weights[i];
            if (r <= 0) return static_cast<int>(i);
        }
        return 0;
    }

    /// Writes the board to the debug log as two entries: a title line and the nine rows.
    static void PrintBoard(const BoardGrid& board);

    /// Where PrintBoard's entries go; app/ points this at the platform log. Null drops them.
    using LogWriter = void (*)(std::string_view entry);
    static void SetLogWriter(LogWriter writer) { _logWriter = writer; }

private:
    static inline LogWriter _logWriter = nullptr;
};

}  // namespace Modules::BlockGame::Scripts
