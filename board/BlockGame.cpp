// Placement, clearing and scoring on the grid. Quarter-turn questions go through the rotation
// tables and the 81-bit form (all anchors of a piece tested at once with one shift per cell);
// other angles take the formula cell by cell. Both read nothing but `board`.
#include "board/BlockGame.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "board/BlockShape.h"
#include "board/Helper.h"
#include "board/ShapeTable.h"

namespace Modules::BlockGame::Scripts {

namespace {

using Mask = BoardBits::Mask;
using Form = ShapeTable::Form;

static_assert(sizeof(BoardGrid) == 81 * sizeof(int), "the grid must be 81 packed ints");

template <class Make>
constexpr std::array<Mask, 9> MakeMasks(Make make) {
    std::array<Mask, 9> masks{};
    for (int i = 0; i < 9; ++i) masks[i] = make(i);
    return masks;
}

// Each line in both forms. The column form of a row is the row form of a column and back.
constexpr std::array<Mask, 9> ROW_MASKS = MakeMasks(BoardBits::RowMask);
constexpr std::array<Mask, 9> COLUMN_MASKS = MakeMasks(BoardBits::ColumnMask);
constexpr std::array<Mask, 9> SQUARE_MASKS = MakeMasks(BoardBits::SquareMask);
constexpr std::array<Mask, 9> SQUARE_COLUMN_MASKS =
    MakeMasks([](int k) { return BoardBits::SquareMask(3 * (k % 3) + k / 3); });

// The cell of each column-form bit index.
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

/// The piece's cells with its anchor at bit `anchor`; the anchor must keep the piece on the board.
inline Mask CellsAt(const Form& form, int anchor) {
    constexpr int LIFT = ShapeTable::DELTA_LIFT;
    return anchor >= LIFT ? form.liftedCells << (anchor - LIFT) : form.liftedCells >> (LIFT - anchor);
}

/// Calls f(i) for every set bit i of m, lowest first.
template <class F>
inline void ForEachBit(Mask m, F f) {
    for (auto bits = static_cast<std::uint64_t>(m); bits != 0; bits &= bits - 1) f(std::countr_zero(bits));
    for (auto bits = static_cast<std::uint64_t>(m >> 64); bits != 0; bits &= bits - 1)
        f(64 + std::countr_zero(bits));
}

/// What a filled-cell mask makes full: the lists, and the cells they cover in both forms.
struct Lines {
    EliminateList lists;
    Mask byRow = 0;
    Mask byColumn = 0;
};

/// Bit i set where cells i, i + step and i + 2 * step of w are all set.
constexpr std::uint64_t Run3(std::uint64_t w, int step) {
    return w & (w >> step) & (w >> (2 * step));
}

Lines LinesOf(Mask filled) {
    // Rows 0..5 (bands 0 and 1) and rows 6..8 (band 2) apart, so no line and no square straddles
    // a word and every test is a few word-wide shifts.
    constexpr std::uint64_t SIX_ROWS = (std::uint64_t{1} << 54) - 1;
    const std::uint64_t top = static_cast<std::uint64_t>(filled) & SIX_ROWS;
    const std::uint64_t bottom = static_cast<std::uint64_t>(filled >> 54);
    const std::uint64_t topRuns = Run3(top, 1), bottomRuns = Run3(bottom, 1);
    // Bit 9 * y where row y is full: three runs of three from its first cell.
    const std::uint64_t topRows = Run3(topRuns, 3) & 0x201008040201,
                        bottomRows = Run3(bottomRuns, 3) & 0x40201;
    // Bit x where column x is full: the rows of each word ANDed down, then both words.
    const std::uint64_t topPairs = top & (top >> 9);
    const std::uint64_t columns = topPairs & (topPairs >> 18) & (topPairs >> 36) & Run3(bottom, 9) & 0x1FF;
    // Bit of a square's first cell where the square is full: three runs of three, one per row.
    const std::uint64_t topSquares = Run3(topRuns, 9) & 0x248000049,
                        bottomSquares = Run3(bottomRuns, 9) & 0x49;
    Lines lines;
    // Most placements fill nothing.
    if ((topRows | bottomRows | columns | topSquares | bottomSquares) == 0) return lines;
    const std::uint32_t rowBits = [&] {
        std::uint32_t bits = 0;
        for (int y = 0; y < 6; ++y) bits |= static_cast<std::uint32_t>((topRows >> (9 * y)) & 1) << y;
        for (int y = 6; y < 9; ++y)
            bits |= static_cast<std::uint32_t>((bottomRows >> (9 * (y - 6))) & 1) << y;
        return bits;
    }();
    const std::uint32_t squareBits = [&] {
        std::uint32_t bits = 0;
        for (int k = 0; k < 6; ++k) {
            bits |= static_cast<std::uint32_t>((topSquares >> (27 * (k / 3) + 3 * (k % 3))) & 1) << k;
        }
        for (int k = 6; k < 9; ++k)
            bits |= static_cast<std::uint32_t>((bottomSquares >> (3 * (k - 6))) & 1) << k;
        return bits;
    }();
    for (std::uint32_t b = rowBits; b != 0; b &= b - 1) {
        const int y = std::countr_zero(b);
        lines.lists.eliminateListY.push_back(y);
        lines.byRow |= ROW_MASKS[y];
        lines.byColumn |= COLUMN_MASKS[y];
    }
    for (auto b = static_cast<std::uint32_t>(columns); b != 0; b &= b - 1) {
        const int x = std::countr_zero(b);
        lines.lists.eliminateListX.push_back(x);
        lines.byRow |= COLUMN_MASKS[x];
        lines.byColumn |= ROW_MASKS[x];
    }
    for (std::uint32_t b = squareBits; b != 0; b &= b - 1) {
        const int k = std::countr_zero(b);
        lines.lists.eliminateListSudoku.push_back(k);
        lines.byRow |= SQUARE_MASKS[k];
        lines.byColumn |= SQUARE_COLUMN_MASKS[k];
    }
    return lines;
}

}  // namespace

#if defined(__SSE4_1__) && defined(__GNUC__)
/// A gathered mask ready for many fit tests: its two windows side by side in one vector, so
/// each cell of a piece costs two word shifts for both windows at once.
class FitBoard final {
public:
    explicit FitBoard(Mask blocked) {
        constexpr std::uint64_t BITS63 = ~std::uint64_t{0} >> 1;
        const auto low = static_cast<std::uint64_t>(blocked) & BITS63;
        const auto high = static_cast<std::uint64_t>(blocked >> ShapeTable::HIGH_WINDOW_START) & BITS63;
        _windows = Words{static_cast<long long>(low), static_cast<long long>(high)};
    }

    /// Anchors where the piece fits, in the form the mask is in.
    Mask Anchors(const Form& form, int count) const {
        const Words free = Free(form, count);
        return Mask{static_cast<std::uint64_t>(free[0])} | Mask{static_cast<std::uint64_t>(free[1])}
                                                               << ShapeTable::HIGH_WINDOW_START;
    }
    bool Any(const Form& form, int count) const {
        const Words free = Free(form, count);
        return __builtin_ia32_ptestz128(free, free) == 0;
    }

private:
    typedef long long Words __attribute__((vector_size(16)));
    typedef int Ints __attribute__((vector_size(16)));

    /// A shift count from the table, in the low word where the shift instructions read it.
    static Words ShiftCount(std::uint32_t count) {
        const Ints word = {static_cast<int>(count), 0, 0, 0};
        return std::bit_cast<Words>(word);
    }
    Words Cell(const std::uint32_t* shifts) const {
        return __builtin_ia32_psllq128(__builtin_ia32_psrlq128(_windows, ShiftCount(shifts[0])),
                                       ShiftCount(shifts[1]));
    }
    Words Free(const Form& form, int count) const {
        const std::uint32_t* shifts = form.windowShifts.data();
        // Five slots, or nine for the 3 x 3 square, never the shape's own count: a loop whose
        // length followed the shape would mispredict its end on every other piece.
        Words taken = _windows;  // the anchor's own cell
        for (int i = 1; i < 5; ++i) taken |= Cell(shifts + 2 * i);
        if (count > 5) {
            for (int i = 5; i < 9; ++i) taken |= Cell(shifts + 2 * i);
        }
        Words valid;
        std::memcpy(&valid, form.windowAnchors.data(), sizeof valid);
        return valid & ~taken;
    }

    Words _windows;
};
#else
/// A gathered mask ready for many fit tests, on processors without the vector form: the whole
/// mask lifted so that every offset becomes a right shift.
class FitBoard final {
public:
    explicit FitBoard(Mask blocked) : _blocked(blocked), _lifted(blocked << ShapeTable::DELTA_LIFT) {}

    /// Anchors where the piece fits, in the form the mask is in.
    Mask Anchors(const Form& form, int count) const {
        // Five slots, or nine for the 3 x 3 square, never the shape's own count: a loop whose
        // length followed the shape would mispredict its end on every other piece.
        Mask taken = _blocked;  // the anchor's own cell, offset 0
        for (int i = 1; i < 5; ++i) taken |= _lifted >> form.liftedDeltas[i];
        if (count > 5) {
            for (int i = 5; i < 9; ++i) taken |= _lifted >> form.liftedDeltas[i];
        }
        return form.validAnchors & ~taken;
    }
    bool Any(const Form& form, int count) const { return Anchors(form, count) != 0; }

private:
    Mask _blocked, _lifted;
};
#endif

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

bool BlockGame::IsFitBoardSlow(int shapeType, int cubeRotation) const {
    for (int x = 0; x < BOARD_LENGTH; ++x) {
        for (int y = 0; y < BOARD_LENGTH; ++y) {
            if (IsFitBoardInPosition(x, y, shapeType, cubeRotation)) return true;
        }
    }
    return false;
}

bool BlockGame::IsFitBoard(int shapeType, int cubeRotation) const {
    return Fits(FitBoard(BoardBits::Blocked(board)), {shapeType, cubeRotation});
}

bool BlockGame::IsAnyFitBoard(std::span<const ShapeRotation> pieces) const {
    const FitBoard fit(BoardBits::Blocked(board));
    for (const ShapeRotation& piece : pieces) {
        if (Fits(fit, piece)) return true;
    }
    return false;
}

std::uint32_t BlockGame::IsFitBoardEach(std::span<const ShapeRotation> pieces) const {
    assert(pieces.size() <= 32);
    const FitBoard fit(BoardBits::Blocked(board));
    std::uint32_t fits = 0;
    for (std::size_t i = 0; i < pieces.size() && i < 32; ++i) {
        if (Fits(fit, pieces[i])) fits |= std::uint32_t{1} << i;
    }
    return fits;
}

bool BlockGame::Fits(const FitBoard& fit, const ShapeRotation& piece) const {
    const int rotationIndex = ShapeTable::RotationIndex(piece.cubeRotation);
    if (rotationIndex < 0) [[unlikely]]
        return IsFitBoardSlow(piece.shapeType, piece.cubeRotation);
    const ShapeTable::Entry& entry = ShapeTable::Get(piece.shapeType, rotationIndex);
    return fit.Any(entry.byRow, entry.count);
}

Mask BlockGame::BlockedByColumn() const {
    const Mask blocked = BoardBits::Blocked(board);
    // Other layers write the grid directly; the kept form counts only while it still describes it.
    return blocked == _rowBlocked && _columnKept ? _columnBlocked : BoardBits::ByColumn(blocked);
}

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
    return FitBoard(BlockedByColumn()).Anchors(entry.byColumn, entry.count);
}

void BlockGame::FitAnchorsEach(std::span<const ShapeRotation> pieces, std::span<Mask> anchors) const {
    assert(pieces.size() == anchors.size());
    const FitBoard fit(BlockedByColumn());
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
    ForEachBit(fits, [&](int i) { out[count++] = COLUMN_CELLS[i]; });
    tips.resize(count);
    return tips;
}

EliminateList BlockGame::CheckBoardAndEliminate(const BoardGrid& grid) {
    return LinesOf(BoardBits::Filled(grid)).lists;
}

int BlockGame::PieceCells(int x, int y, const ShapeTable::Entry& entry, Mask& byRow, Mask* byColumn) {
    if (OnBoard({x, y}) && BoardBits::Has(entry.byRow.validAnchors, x, y)) [[likely]] {
        byRow = CellsAt(entry.byRow, BoardBits::Index(x, y));
        if (byColumn != nullptr) *byColumn = CellsAt(entry.byColumn, BoardBits::ColumnIndex(x, y));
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

EliminateList BlockGame::TrySetBoard(int x, int y, int shapeType, int cubeRotation) const {
    Mask filled = BoardBits::Filled(board);
    const int rotationIndex = ShapeTable::RotationIndex(cubeRotation);
    if (rotationIndex >= 0) {
        assert(x >= -ANCHOR_LIMIT && x <= ANCHOR_LIMIT && y >= -ANCHOR_LIMIT && y <= ANCHOR_LIMIT);
        Mask piece = 0;
        PieceCells(x, y, ShapeTable::Get(shapeType, rotationIndex), piece, nullptr);
        return LinesOf(filled | piece).lists;
    }
    for (const Position& p : CreateCoverPositions(x, y, shapeType, cubeRotation)) {
        if (OnBoard(p)) filled |= BoardBits::Bit(p.x, p.y);
    }
    return LinesOf(filled).lists;
}

EliminateList BlockGame::SetBoard(int x, int y, int shapeType, int cubeRotation) {
    const BoardBits::Cells cells = BoardBits::Gather(board);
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
    // The column form is carried through the move while the grid is as the last move left it.
    // After the grid was written from outside it is dropped, and turned afresh only once the grid
    // has stayed as a move left it: a caller that sets a new grid before every move never pays.
    const bool unchanged = cells.blocked == _rowBlocked;
    if (unchanged && !_columnKept) _columnBlocked = BoardBits::ByColumn(cells.blocked);
    const Lines lines = LinesOf(cells.filled | pieceByRow);
    // The grid is written once from the masks: the piece's cells that stay, then the cleared
    // cells. A row-form index is the cell's place in the grid's 81 packed ints.
    int* const cells81 = board[0].data();
    ForEachBit(pieceByRow & ~lines.byRow, [cells81](int i) { cells81[i] = 1; });
    ForEachBit(lines.byRow, [cells81](int i) { cells81[i] = 0; });
    _rowBlocked = (cells.blocked | pieceByRow) & ~lines.byRow;
    _columnBlocked = (_columnBlocked | pieceByColumn) & ~lines.byColumn;
    _columnKept = unchanged;
    assert(!_columnKept || _columnBlocked == BoardBits::ByColumn(_rowBlocked));
    _latestClearedCells = BoardBits::Count(lines.byRow);
    latestEliminateList = lines.lists;
    return lines.lists;
}

int BlockGame::ClearBonus(int lines, int cells) {
    // Doubles on purpose: 10 * 33 * 1.4 is 461.99999999999994 and truncates to 461.
    static constexpr std::array<double, 8> MULTIPLIERS = {0.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.8};
    if (lines <= 0 || lines >= 10) return 0;
    if (lines <= 7) return static_cast<int>(static_cast<double>(10 * cells) * MULTIPLIERS[lines]);
    if (lines == 8) return 20 * cells;
    return static_cast<int>(static_cast<double>(10 * cells) * 2.5);
}

void BlockGame::RestoreLastMove(int blockCount, int streak) {
    latestBlockCount = blockCount;
    latestEliminateList = EliminateList{};
    _latestClearedCells = 0;
    continuousCount = streak;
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
    const int bonus = ClearBonus(lines, _latestClearedCells);
    return {lines, StreakFactor(previous) * (bonus + 10 * latestBlockCount), continuousCount};
}

}  // namespace Modules::BlockGame::Scripts
