// Placement, clearing and scoring on the grid. Quarter-turn questions go through the rotation
// tables and the 81-bit form (all anchors of a piece tested at once with one shift per cell);
// other angles take the formula cell by cell. Both read nothing but `board`.
#include "board/BlockGame.h"

#include <bit>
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

// SPREAD[r] puts bit x of a 9-bit row at bit 9 * x: one row of a row-major mask, column-major.
constexpr std::array<Mask, 512> SPREAD = [] {
    std::array<Mask, 512> spread{};
    for (int r = 0; r < 512; ++r) {
        for (int x = 0; x < 9; ++x) {
            if ((r >> x) & 1) spread[r] |= Mask{1} << (9 * x);
        }
    }
    return spread;
}();

// The cell of each column-major bit index.
constexpr std::array<Position, 81> COLUMN_CELLS = [] {
    std::array<Position, 81> cells{};
    for (int i = 0; i < 81; ++i) cells[i] = {i / 9, i % 9};
    return cells;
}();

constexpr bool OnBoard(const Position& p) {
    return p.x >= 0 && p.x < 9 && p.y >= 0 && p.y < 9;
}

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
        for (int i = 0; i < entry.count; ++i)
            cover.push_back({x + entry.offsets[i].x, y + entry.offsets[i].y});
        return cover;
    }
    for (const Position& offset : BlockShape::CreatePositions(shapeType)) {
        cover.push_back(ShapeTable::Rotate(offset, x, y, cubeRotation));
    }
    return cover;
}

std::vector<Position> BlockGame::CreateCoverPositions(int x, int y, std::span<const Position> positions,
                                                      int cubeRotation) {
    assert(x >= -ANCHOR_LIMIT && x <= ANCHOR_LIMIT && y >= -ANCHOR_LIMIT && y <= ANCHOR_LIMIT);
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
    // Five slots, or nine for the 3 x 3 square, never the shape's own count: a loop whose
    // length followed the shape would mispredict its end on every other piece.
    Mask taken = blocked;  // the anchor's own cell, offset 0
    for (int i = 1; i < 5; ++i) taken |= lifted >> entry.liftedDeltas[i];
    if (entry.count > 5) {
        for (int i = 5; i < 9; ++i) taken |= lifted >> entry.liftedDeltas[i];
    }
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
        if (Fits(blocked, piece)) return true;
    }
    return false;
}

std::uint32_t BlockGame::IsFitBoardEach(std::span<const ShapeRotation> pieces) const {
    assert(pieces.size() <= 32);
    const Mask blocked = BoardBits::Blocked(board);
    std::uint32_t fits = 0;
    for (std::size_t i = 0; i < pieces.size() && i < 32; ++i) {
        if (Fits(blocked, pieces[i])) fits |= std::uint32_t{1} << i;
    }
    return fits;
}

bool BlockGame::Fits(Mask blocked, const ShapeRotation& piece) const {
    const int rotationIndex = ShapeTable::RotationIndex(piece.cubeRotation);
    if (rotationIndex < 0) return IsFitBoardSlow(piece.shapeType, piece.cubeRotation);
    return FitAnchors(blocked, piece.shapeType, rotationIndex) != 0;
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
    if (fits == 0) return tips;
    // The mask is stored row by row but the tips go column by column: turn it to column-major
    // order (bit x * 9 + y), then walk its set bits upwards.
    Mask byColumn = 0;
    for (int y = 0; y < BOARD_LENGTH; ++y) {
        byColumn |= SPREAD[static_cast<std::uint32_t>(fits >> (9 * y)) & 0x1FF] << y;
    }
    Position* out = tips.data();
    std::size_t count = 0;
    for (int half = 0; half < 2; ++half) {
        auto bits = static_cast<std::uint64_t>(half == 0 ? byColumn : byColumn >> 64);
        for (; bits != 0; bits &= bits - 1) out[count++] = COLUMN_CELLS[64 * half + std::countr_zero(bits)];
    }
    tips.resize(count);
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

EliminateList BlockGame::CheckBoardAndEliminate(const BoardGrid& grid) {
    return LinesOf(BoardBits::Filled(grid));
}

EliminateList BlockGame::TrySetBoard(int x, int y, int shapeType, int cubeRotation) const {
    Mask filled = BoardBits::Filled(board);
    for (const Position& p : CreateCoverPositions(x, y, shapeType, cubeRotation)) {
        if (OnBoard(p)) filled |= BoardBits::Bit(p.x, p.y);
    }
    return LinesOf(filled);
}

EliminateList BlockGame::SetBoard(int x, int y, int shapeType, int cubeRotation) {
    const int rotationIndex = ShapeTable::RotationIndex(cubeRotation);
    if (rotationIndex >= 0) {
        assert(x >= -ANCHOR_LIMIT && x <= ANCHOR_LIMIT && y >= -ANCHOR_LIMIT && y <= ANCHOR_LIMIT);
        const ShapeTable::Entry& entry = ShapeTable::Get(shapeType, rotationIndex);
        // Five or nine slots (the unused ones repeat the anchor), off-board cells into a sink:
        // no branch that a random placement could mispredict.
        int sink = 0;
        const int slots = entry.count > 5 ? 9 : 5;
        for (int i = 0; i < slots; ++i) {
            const Position p{x + entry.offsets[i].x, y + entry.offsets[i].y};
            int& cell = OnBoard(p) ? board[p.y][p.x] : sink;
            cell = 1;
        }
        latestBlockCount = entry.count;
    } else {
        const CoverList cover = CreateCoverPositions(x, y, shapeType, cubeRotation);
        for (const Position& p : cover) {
            if (OnBoard(p)) board[p.y][p.x] = 1;
        }
        latestBlockCount = static_cast<int>(cover.size());
    }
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
    static const EliminateList NOTHING;
    const EliminateList& lists = latestEliminateList ? *latestEliminateList : NOTHING;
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
