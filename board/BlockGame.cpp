// Placement, clearing and scoring on the grid. Quarter-turn questions go through the rotation
// tables and the 81-bit form (all anchors of a piece tested at once with one shift per cell);
// other angles take the formula cell by cell. Both read nothing but `board`.
#include "board/BlockGame.h"

#include <cassert>
#include <cstdint>

#include "board/BlockShape.h"
#include "board/Helper.h"
#include "board/ShapeTable.h"

namespace Modules::BlockGame::Scripts {

namespace {

using Mask = BoardBits::Mask;

constexpr std::array<Mask, 9> MakeMasks(Mask (*make)(int)) {
    std::array<Mask, 9> masks{};
    for (int i = 0; i < 9; ++i) masks[i] = make(i);
    return masks;
}

constexpr std::array<Mask, 9> ROW_MASKS = MakeMasks(BoardBits::RowMask);
constexpr std::array<Mask, 9> COLUMN_MASKS = MakeMasks(BoardBits::ColumnMask);
constexpr std::array<Mask, 9> SQUARE_MASKS = MakeMasks(BoardBits::SquareMask);

constexpr bool OnBoard(const Position& p) { return p.x >= 0 && p.x < 9 && p.y >= 0 && p.y < 9; }

// Beyond this an anchor's cells would overflow an int; no caller comes near it.
constexpr int ANCHOR_LIMIT = 1 << 30;

}  // namespace

BlockGame::BlockGame() : board(Helper::CreateBoard()) {}

CoverList BlockGame::CreateCoverPositions(int x, int y, int shapeType, int cubeRotation) {
    assert(x >= -ANCHOR_LIMIT && x <= ANCHOR_LIMIT && y >= -ANCHOR_LIMIT && y <= ANCHOR_LIMIT);
    CoverList cover;
    const int rotationIndex = ShapeTable::RotationIndex(cubeRotation);
    if (rotationIndex >= 0) {
        const ShapeTable::Entry& entry = ShapeTable::Get(shapeType, rotationIndex);
        for (int i = 0; i < entry.count; ++i) cover.push_back({x + entry.offsets[i].x, y + entry.offsets[i].y});
        return cover;
    }
    for (const Position& offset : BlockShape::CreatePositions(shapeType)) {
        cover.push_back(ShapeTable::Rotate(offset, x, y, cubeRotation));
    }
    return cover;
}

std::vector<Position> BlockGame::CreateCoverPositions(int x, int y, std::span<const Position> positions,
                                                      int cubeRotation) {
    std::vector<Position> cover;
    cover.reserve(positions.size());
    for (const Position& offset : positions) cover.push_back(ShapeTable::Rotate(offset, x, y, cubeRotation));
    return cover;
}

bool BlockGame::IsFitBoardInPosition(int x, int y, int shapeType, int cubeRotation) const {
    // The anchor is the first cover cell at every angle, so an off-board anchor never fits.
    if (!OnBoard({x, y})) return false;
    for (const Position& p : CreateCoverPositions(x, y, shapeType, cubeRotation)) {
        if (!OnBoard(p) || board[p.y][p.x] == 1) return false;
    }
    return true;
}

Mask BlockGame::FitAnchors(Mask blocked, int shapeType, int rotationIndex) {
    const ShapeTable::Entry& entry = ShapeTable::Get(shapeType, rotationIndex);
    // Lifted so that every offset becomes a right shift: no branch on the offset's sign.
    const Mask lifted = blocked << ShapeTable::DELTA_LIFT;
    Mask taken = blocked;  // the anchor's own cell, offset 0
    for (int i = 1; i < entry.count; ++i) taken |= lifted >> entry.liftedDeltas[i];
    return entry.validAnchors & ~taken;
}

bool BlockGame::IsFitBoardSlow(int shapeType, int cubeRotation) const {
    for (int x = 0; x < BOARD_LENGTH; ++x) {
        for (int y = 0; y < BOARD_LENGTH; ++y) {
            if (IsFitBoardInPosition(x, y, shapeType, cubeRotation)) return true;
        }
    }
    return false;
}

bool BlockGame::IsFitBoard(int shapeType, int cubeRotation) const {
    const int rotationIndex = ShapeTable::RotationIndex(cubeRotation);
    if (rotationIndex < 0) return IsFitBoardSlow(shapeType, cubeRotation);
    return FitAnchors(BoardBits::Blocked(board), shapeType, rotationIndex) != 0;
}

bool BlockGame::IsAnyFitBoard(std::span<const ShapeRotation> pieces) const {
    const Mask blocked = BoardBits::Blocked(board);
    for (const ShapeRotation& piece : pieces) {
        const int rotationIndex = ShapeTable::RotationIndex(piece.cubeRotation);
        if (rotationIndex < 0) {
            if (IsFitBoardSlow(piece.shapeType, piece.cubeRotation)) return true;
        } else if (FitAnchors(blocked, piece.shapeType, rotationIndex) != 0) {
            return true;
        }
    }
    return false;
}

PositionList BlockGame::IsFitBoardLightTips(int shapeType, int cubeRotation) const {
    PositionList tips;
    const int rotationIndex = ShapeTable::RotationIndex(cubeRotation);
    if (rotationIndex < 0) {
        for (int x = 0; x < BOARD_LENGTH; ++x) {
            for (int y = 0; y < BOARD_LENGTH; ++y) {
                if (IsFitBoardInPosition(x, y, shapeType, cubeRotation)) tips.push_back({x, y});
            }
        }
        return tips;
    }
    const Mask fits = FitAnchors(BoardBits::Blocked(board), shapeType, rotationIndex);
    // The mask is stored row by row but the tips go column by column.
    for (int x = 0; x < BOARD_LENGTH && fits != 0; ++x) {
        if ((fits & COLUMN_MASKS[x]) == 0) continue;
        for (int y = 0; y < BOARD_LENGTH; ++y) {
            if (BoardBits::Has(fits, x, y)) tips.push_back({x, y});
        }
    }
    return tips;
}

EliminateList BlockGame::LinesOf(Mask filled) {
    EliminateList lists;
    std::array<std::uint32_t, 9> rows{};
    std::uint32_t columns = 0x1FF;
    for (int y = 0; y < BOARD_LENGTH; ++y) {
        rows[y] = static_cast<std::uint32_t>(filled >> (9 * y)) & 0x1FF;
        if (rows[y] == 0x1FF) lists.eliminateListY.push_back(y);
        columns &= rows[y];
    }
    for (int x = 0; x < BOARD_LENGTH; ++x) {
        if ((columns >> x) & 1) lists.eliminateListX.push_back(x);
    }
    for (int band = 0; band < 3; ++band) {
        const std::uint32_t all = rows[3 * band] & rows[3 * band + 1] & rows[3 * band + 2];
        for (int group = 0; group < 3; ++group) {
            if (((all >> (3 * group)) & 7) == 7) lists.eliminateListSudoku.push_back(3 * band + group);
        }
    }
    return lists;
}

EliminateList BlockGame::CheckBoardAndEliminate(const BoardGrid& grid) { return LinesOf(BoardBits::Filled(grid)); }

EliminateList BlockGame::TrySetBoard(int x, int y, int shapeType, int cubeRotation) const {
    Mask filled = BoardBits::Filled(board);
    for (const Position& p : CreateCoverPositions(x, y, shapeType, cubeRotation)) {
        if (OnBoard(p)) filled |= BoardBits::Bit(p.x, p.y);
    }
    return LinesOf(filled);
}

EliminateList BlockGame::SetBoard(int x, int y, int shapeType, int cubeRotation) {
    const CoverList cover = CreateCoverPositions(x, y, shapeType, cubeRotation);
    for (const Position& p : cover) {
        if (OnBoard(p)) board[p.y][p.x] = 1;
    }
    latestBlockCount = static_cast<int>(cover.size());
    latestEliminateList = CheckBoardAndEliminate(board);
    Helper::SetBoardByEliminateList(board, *latestEliminateList, 0);
    return *latestEliminateList;
}

int BlockGame::ClearBonus(int lines, int cells) {
    // Doubles on purpose: 10 * 33 * 1.4 is 461.99999999999994 and truncates to 461.
    static constexpr std::array<double, 8> MULTIPLIERS = {0.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.8};
    if (lines <= 0 || lines >= 10) return 0;
    if (lines <= 7) return static_cast<int>(static_cast<double>(10 * cells) * MULTIPLIERS[lines]);
    if (lines == 8) return 20 * cells;
    return static_cast<int>(static_cast<double>(10 * cells) * 2.5);
}

MoveScore BlockGame::CreateAndSetScore() {
    const EliminateList lists = latestEliminateList.value_or(EliminateList{});
    const int lines = static_cast<int>(lists.LineCount());
    if (lines == 0) {
        continuousCount = 0;
        return {0, 10 * latestBlockCount, continuousCount};
    }
    const int previous = continuousCount;
    if (continuousCount < INT_MAX) ++continuousCount;
    Mask cleared = 0;
    for (int y : lists.eliminateListY) cleared |= ROW_MASKS[y];
    for (int x : lists.eliminateListX) cleared |= COLUMN_MASKS[x];
    for (int k : lists.eliminateListSudoku) cleared |= SQUARE_MASKS[k];
    const int bonus = ClearBonus(lines, BoardBits::Count(cleared));
    return {lines, StreakFactor(previous) * (bonus + 10 * latestBlockCount), continuousCount};
}

}  // namespace Modules::BlockGame::Scripts
