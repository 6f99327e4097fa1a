// Board helpers that touch whole lines of the grid, and the debug print.
#include "board/Helper.h"

#include <string>

namespace Modules::BlockGame::Scripts {

// Overwrites whole lines of a board with one value, and prints a board as text through the
// installed log writer. Listed indices must be 0..8, as nothing checks them here. Lines may
// overlap: a shared cell just gets the same value again.
void Helper::SetBoardByEliminateList(BoardGrid& board, const EliminateList& lists, int setValue) {
    for (int y : lists.eliminateListY) {
        for (int x = 0; x < 9; ++x) board[y][x] = setValue;
    }
    for (int x : lists.eliminateListX) {
        for (int y = 0; y < 9; ++y) board[y][x] = setValue;
    }
    for (int k : lists.eliminateListSudoku) {
        // For k = 5, top is 3 and left is 6: rows 3..5, columns 6..8.
        const int top = 3 * (k / 3);
        const int left = 3 * (k % 3);
        for (int y = top; y < top + 3; ++y) {
            for (int x = left; x < left + 3; ++x) board[y][x] = setValue;
        }
    }
}

void Helper::PrintBoard(const BoardGrid& board) {
    if (_logWriter == nullptr) return;
    _logWriter("------------board------------");
    // The leading newline starts the first row on its own line.
    std::string rows = "\n";
    for (const auto& row : board) {
        for (int value : row) {
            rows += std::to_string(value);
            rows += ' ';
        }
        rows += '\n';
    }
    _logWriter(rows);
}

}  // namespace Modules::BlockGame::Scripts
