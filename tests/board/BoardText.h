// Boards written the way a reader sees them: nine rows of nine digits, y = 0 first.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "board/BoardGrid.h"

namespace BoardText {

using Modules::BlockGame::Scripts::BoardGrid;

inline BoardGrid Rows(const std::array<std::string_view, 9>& rows) {
    BoardGrid board{};
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) board[y][x] = rows[y].at(x) - '0';
    }
    return board;
}

inline std::string Text(const BoardGrid& board) {
    std::string text;
    for (const auto& row : board) {
        for (int v : row) text += static_cast<char>('0' + v);
        text += '\n';
    }
    return text;
}

inline int Count(const BoardGrid& board) {
    int n = 0;
    for (const auto& row : board) {
        for (int v : row) n += v != 0;
    }
    return n;
}

}  // namespace BoardText
