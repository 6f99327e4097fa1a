// Placement, clearing and scoring on the grid. Quarter-turn questions go through the rotation
// tables and the 81-bit form (all anchors of a piece tested at once with one shift per cell);
// other angles take the formula cell by cell. Both read nothing but `board` and its kept bits.
#include "board/BlockGame.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "board/BitRules.h"
#include "board/BlockShape.h"
#include "board/Helper.h"
#include "board/ShapeTable.h"

namespace Modules::BlockGame::Scripts {

namespace {

using Mask = BoardBits::Mask;
using Form = ShapeTable::Form;

static_assert(sizeof(BoardGrid) == 81 * sizeof(int), "the grid must be 81 packed ints");

// The cell of each column-form bit index.
constexpr std::array<Position, 81> COLUMN_CELLS = [] {
    // Inverse of BoardBits::ColumnIndex, so the two must use the same layout: bit 14 gives x = 14
    // / 9 = 1 and y = 14 % 9 = 5, and 1 * 9 + 5 is 14 again.
    std::array<Position, 81> cells{};
    for (int i = 0; i < 81; ++i) cells[i] = {i / 9, i % 9};
    return cells;
}();

constexpr bool OnBoard(const Position& p) {
    return p.x >= 0 && p.x < 9 && p.y >= 0 && p.y < 9;
}

// Beyond this an anchor's cells would overflow an int; no caller comes near it. Only the
// asserts read it, so a build without them (the page) leaves it unused.
[[maybe_unused]] constexpr int ANCHOR_LIMIT = 1 << 30;

}  // namespace

BlockGame::BlockGame() : board(Helper::CreateBoard()) {}

// Quarter turns add the anchor to offsets the table already holds turned; any other angle turns
// each rotation-0 offset by formula. Both keep one entry per cell, so the list's size is the
// piece's cell count even where cells lie off the board.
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

// Takes the formula at every angle, quarter turns included, since the table only knows catalogue
// shapes. The result has one cell per offset in the given order; an empty span gives an empty
// vector.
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
    // The bounds test has to come before the grid read, because cover cells are not clamped and
    // would index outside the 9 x 9 array. A cell holding a value other than 0 or 1 does not block
    // here, although it counts towards a full line.
    for (const Position& p : CreateCoverPositions(x, y, shapeType, cubeRotation)) {
        if (!OnBoard(p) || board[p.y][p.x] == 1) return false;
    }
    return true;
}

bool BlockGame::IsFitBoardSlow(int shapeType, int cubeRotation) const {
    for (int x = 0; x < BOARD_LENGTH; ++x) {
        for (int y = 0; y < BOARD_LENGTH; ++y) {
            if (IsFitBoardInPosition(x, y, shapeType, cubeRotation)) return true;
        }
    }
    return false;
}

// Builds the gathered mask for a single question. For several pieces on one board, IsAnyFitBoard
// and IsFitBoardEach share one FitBoard instead.
bool BlockGame::IsFitBoard(int shapeType, int cubeRotation) const {
    return Fits(FitBoard(board.Blocked()), {shapeType, cubeRotation});
}

// Stops at the first piece that fits; an empty span answers false.
bool BlockGame::IsAnyFitBoard(std::span<const ShapeRotation> pieces) const {
    const FitBoard fit(board.Blocked());
    for (const ShapeRotation& piece : pieces) {
        if (Fits(fit, piece)) return true;
    }
    return false;
}

std::uint32_t BlockGame::IsFitBoardEach(std::span<const ShapeRotation> pieces) const {
    assert(pieces.size() <= 32);
    const FitBoard fit(board.Blocked());
    std::uint32_t fits = 0;
    // The bound of 32 is repeated in the loop because the assert may be compiled out: shifting a
    // 32-bit one by 32 or more is undefined. Pieces past the 32nd get no bit.
    for (std::size_t i = 0; i < pieces.size() && i < 32; ++i) {
        if (Fits(fit, pieces[i])) fits |= std::uint32_t{1} << i;
    }
    return fits;
}

// `fit` must be built from the row form of this board as it stands now. The quick path pairs it
// with entry.byRow, so a column-form mask would be tested against the wrong offsets, and the slow
// path ignores `fit` and reads the grid itself, so a stale one would make the two disagree.
bool BlockGame::Fits(const FitBoard& fit, const ShapeRotation& piece) const {
    const int rotationIndex = ShapeTable::RotationIndex(piece.cubeRotation);
    if (rotationIndex < 0) [[unlikely]]
        return IsFitBoardSlow(piece.shapeType, piece.cubeRotation);
    const ShapeTable::Entry& entry = ShapeTable::Get(piece.shapeType, rotationIndex);
    return fit.Any(entry.byRow, entry.count);
}

Mask BlockGame::BlockedByColumn() const {
    return board.BlockedByColumn();
}

// Sets column-form bits, the layout the quick path yields, so callers need not know which path
// answered.
Mask BlockGame::FitAnchorsSlow(int shapeType, int cubeRotation) const {
    Mask fits = 0;
    for (int x = 0; x < BOARD_LENGTH; ++x) {
        for (int y = 0; y < BOARD_LENGTH; ++y) {
            if (IsFitBoardInPosition(x, y, shapeType, cubeRotation)) fits |= BoardBits::ColumnBit(x, y);
        }
    }
    return fits;
}

Mask BlockGame::FitAnchorsByColumn(int shapeType, int cubeRotation) const {
    const int rotationIndex = ShapeTable::RotationIndex(cubeRotation);
    if (rotationIndex < 0) [[unlikely]]
        return FitAnchorsSlow(shapeType, cubeRotation);
    const ShapeTable::Entry& entry = ShapeTable::Get(shapeType, rotationIndex);
    // Mask and piece form have to match: the column-form board goes with entry.byColumn, and the
    // anchors come out in column form too.
    return FitBoard(BlockedByColumn()).Anchors(entry.byColumn, entry.count);
}

void BlockGame::FitAnchorsEach(std::span<const ShapeRotation> pieces, std::span<Mask> anchors) const {
    assert(pieces.size() == anchors.size());
    const FitBoard fit(BlockedByColumn());
    // With spans of unequal length the shorter one decides, and any further entries of `anchors`
    // keep their old values.
    for (std::size_t i = 0; i < pieces.size() && i < anchors.size(); ++i) {
        const ShapeRotation& piece = pieces[i];
        const int rotationIndex = ShapeTable::RotationIndex(piece.cubeRotation);
        if (rotationIndex < 0) [[unlikely]] {
            anchors[i] = FitAnchorsSlow(piece.shapeType, piece.cubeRotation);
            continue;
        }
        const ShapeTable::Entry& entry = ShapeTable::Get(piece.shapeType, rotationIndex);
        anchors[i] = fit.Anchors(entry.byColumn, entry.count);
    }
}

PositionList BlockGame::IsFitBoardLightTips(int shapeType, int cubeRotation) const {
    PositionList tips;
    // The column form lists anchors x first, then y: the order of the tips.
    const Mask fits = FitAnchorsByColumn(shapeType, cubeRotation);
    Position* out = tips.data();
    std::size_t count = 0;
    // Cells go straight into the list's storage and the length is set once afterwards. Bit indexes
    // must stay below 81, the size of both COLUMN_CELLS and the list.
    BoardBits::ForEachBit(fits, [&](int i) { out[count++] = COLUMN_CELLS[i]; });
    tips.resize(count);
    return tips;
}

EliminateList BlockGame::CheckBoardAndEliminate(const BoardGrid& grid) {
    return BitRules::FullLines(BoardBits::Filled(grid)).lists;
}

// Overwrites the output masks rather than adding to them. The count returned is that of the whole
// piece, including cells that fell off the board, so it can exceed the bits set.
int BlockGame::PieceCells(int x, int y, const ShapeTable::Entry& entry, Mask& byRow, Mask* byColumn) {
    // OnBoard must be asked first, since the bit index alone cannot tell a bad anchor: (9, 0)
    // gives 0 * 9 + 9 = 9, the index of (0, 1), and a negative index would be an invalid shift.
    if (OnBoard({x, y}) && BoardBits::Has(entry.byRow.validAnchors, x, y)) [[likely]] {
        byRow = BitRules::CellsAt(entry.byRow, BoardBits::Index(x, y));
        // Each form needs its own index for the same anchor: (2, 1) is bit 11 by row and bit 19 by
        // column.
        if (byColumn != nullptr) *byColumn = BitRules::CellsAt(entry.byColumn, BoardBits::ColumnIndex(x, y));
        return entry.count;
    }
    // Partly off the board: the cells outside are skipped.
    Mask row = 0, column = 0;
    for (int i = 0; i < entry.count; ++i) {
        const Position p{x + entry.offsets[i].x, y + entry.offsets[i].y};
        if (!OnBoard(p)) continue;
        row |= BoardBits::Bit(p.x, p.y);
        column |= BoardBits::ColumnBit(p.x, p.y);
    }
    byRow = row;
    if (byColumn != nullptr) *byColumn = column;
    return entry.count;
}

// Adds the piece to a local copy of the filled mask and looks for full lines there. Overlap with
// filled cells goes unnoticed, because OR merges them.
EliminateList BlockGame::TrySetBoard(int x, int y, int shapeType, int cubeRotation) const {
    Mask filled = board.Filled();
    const int rotationIndex = ShapeTable::RotationIndex(cubeRotation);
    if (rotationIndex >= 0) {
        assert(x >= -ANCHOR_LIMIT && x <= ANCHOR_LIMIT && y >= -ANCHOR_LIMIT && y <= ANCHOR_LIMIT);
        Mask piece = 0;
        PieceCells(x, y, ShapeTable::Get(shapeType, rotationIndex), piece, nullptr);
        return BitRules::FullLines(filled | piece).lists;
    }
    for (const Position& p : CreateCoverPositions(x, y, shapeType, cubeRotation)) {
        if (OnBoard(p)) filled |= BoardBits::Bit(p.x, p.y);
    }
    return BitRules::FullLines(filled).lists;
}

EliminateList BlockGame::SetBoard(int x, int y, int shapeType, int cubeRotation) {
    Mask pieceByRow = 0, pieceByColumn = 0;
    const int rotationIndex = ShapeTable::RotationIndex(cubeRotation);
    if (rotationIndex >= 0) [[likely]] {
        assert(x >= -ANCHOR_LIMIT && x <= ANCHOR_LIMIT && y >= -ANCHOR_LIMIT && y <= ANCHOR_LIMIT);
        latestBlockCount =
            PieceCells(x, y, ShapeTable::Get(shapeType, rotationIndex), pieceByRow, &pieceByColumn);
    } else {
        const CoverList cover = CreateCoverPositions(x, y, shapeType, cubeRotation);
        for (const Position& p : cover) {
            if (!OnBoard(p)) continue;
            pieceByRow |= BoardBits::Bit(p.x, p.y);
            pieceByColumn |= BoardBits::ColumnBit(p.x, p.y);
        }
        latestBlockCount = static_cast<int>(cover.size());
    }
    // Taken before Place changes the board, from the old cells and the new piece together, so
    // lines the piece completes are found.
    const BitRules::Lines lines = BitRules::FullLines(board.Filled() | pieceByRow);
    board.Place(pieceByRow, pieceByColumn, lines.byRow, lines.byColumn);
    // The mask is a union, so shared cells count once: a row and a column clearing together give 9
    // + 9 - 1 = 17, not 18.
    _latestClearedCells = BoardBits::Count(lines.byRow);
    latestEliminateList = lines.lists;
    return lines.lists;
}

// One line of 9 cells gives 90 * 1.1, truncated to 99; two crossing lines of 17 cells give 170 *
// 1.2 = 204. Nine lines use 2.5, and counts below 1 or above 9 give 0.
int BlockGame::ClearBonus(int lines, int cells) {
    // Doubles on purpose: 10 * 33 * 1.4 is 461.99999999999994 and truncates to 461.
    static constexpr std::array<double, 8> MULTIPLIERS = {0.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.8};
    if (lines <= 0 || lines >= 10) return 0;
    if (lines <= 7) return static_cast<int>(static_cast<double>(10 * cells) * MULTIPLIERS[lines]);
    if (lines == 8) return 20 * cells;
    return static_cast<int>(static_cast<double>(10 * cells) * 2.5);
}

// Leaves the board alone. The empty list means that scoring straight afterwards would count as a
// move without a clear and reset the streak just restored.
void BlockGame::RestoreLastMove(int blockCount, int streak) {
    latestBlockCount = blockCount;
    latestEliminateList = EliminateList{};
    _latestClearedCells = 0;
    continuousCount = streak;
}

// Call once after each SetBoard: the stored move is not used up, so a second call after a clear
// would raise the streak again. A move without a clear earns 10 per cell with no factor.
MoveScore BlockGame::CreateAndSetScore() {
    static const EliminateList NOTHING;
    const EliminateList& lists = latestEliminateList ? *latestEliminateList : NOTHING;
    const int lines = static_cast<int>(lists.LineCount());
    if (lines == 0) {
        continuousCount = 0;
        return {0, 10 * latestBlockCount, continuousCount};
    }
    const int previous = continuousCount;
    // Saturates instead of overflowing; the factor has long been fixed at 5 by then.
    if (continuousCount < INT_MAX) ++continuousCount;
    const int bonus = ClearBonus(lines, _latestClearedCells);
    // The factor uses the streak before this move, while the result carries the new one. With a
    // streak of 1, a 3-cell piece clearing one row scores 2 * (99 + 30) = 258 and reports a streak
    // of 2.
    return {lines, StreakFactor(previous) * (bonus + 10 * latestBlockCount), continuousCount};
}

}  // namespace Modules::BlockGame::Scripts
