// The board's 9 x 9 grid with its 81-bit forms kept beside it. Every write, a whole grid or one
// cell, updates the bits at once, so a placement question reads three words and never the 81
// ints. Reads look like the plain grid's (board[y][x], rows, a BoardGrid copy); a one-cell write
// from another layer goes through a small reference object that updates the bits with the cell.
#pragma once

#include <array>
#include <cstddef>

#include "board/BoardBits.h"
#include "board/BoardGrid.h"

namespace Modules::BlockGame::Scripts {

class KeptGrid final {
public:
    using Mask = BoardBits::Mask;
    using Row = std::array<int, 9>;
    using const_iterator = BoardGrid::const_iterator;
    using iterator = const_iterator;

    /// One cell, written through so that the bit forms follow.
    class CellRef final {
    public:
        CellRef(KeptGrid& grid, int x, int y) : _grid(grid), _x(x), _y(y) {}
        operator int() const { return _grid._grid[_y][_x]; }
        CellRef& operator=(int value) {
            _grid.Write(_x, _y, value);
            return *this;
        }
        CellRef& operator=(const CellRef& other) { return *this = static_cast<int>(other); }

    private:
        KeptGrid& _grid;
        int _x, _y;
    };

    /// One row of a grid that may be written.
    class RowRef final {
    public:
        RowRef(KeptGrid& grid, int y) : _grid(grid), _y(y) {}
        CellRef operator[](std::size_t x) const { return {_grid, static_cast<int>(x), _y}; }
        operator const Row&() const { return _grid._grid[_y]; }
        Row::const_iterator begin() const { return _grid._grid[_y].begin(); }
        Row::const_iterator end() const { return _grid._grid[_y].end(); }
        static constexpr std::size_t size() { return 9; }
        void fill(int value) const {
            for (int x = 0; x < 9; ++x) _grid.Write(x, _y, value);
        }

    private:
        KeptGrid& _grid;
        int _y;
    };

    KeptGrid() = default;
    KeptGrid(const BoardGrid& grid) { *this = grid; }  // NOLINT: a grid converts as it did before
    KeptGrid& operator=(const BoardGrid& grid);

    const Row& operator[](std::size_t y) const { return _grid[y]; }
    RowRef operator[](std::size_t y) { return {*this, static_cast<int>(y)}; }
    operator const BoardGrid&() const { return _grid; }  // NOLINT: reads take the plain grid
    const BoardGrid& Grid() const { return _grid; }
    const_iterator begin() const { return _grid.begin(); }
    const_iterator end() const { return _grid.end(); }
    static constexpr std::size_t size() { return 9; }

    /// Cells holding exactly 1 (the only value that blocks a piece), row form.
    Mask Blocked() const { return _blocked; }
    /// Cells holding anything but 0 (what counts towards a full line), row form.
    Mask Filled() const { return _filled; }
    /// Cells holding exactly 1 in the column form (bit x * 9 + y).
    Mask BlockedByColumn() const { return _blockedByColumn; }

    /// A placement's writes: 1 into the piece's cells, then 0 into the cleared ones, each set
    /// given in both forms (the column form only for the blocked bits).
    void Place(Mask pieceByRow, Mask pieceByColumn, Mask clearedByRow, Mask clearedByColumn);

    friend bool operator==(const KeptGrid& a, const KeptGrid& b) { return a._grid == b._grid; }
    friend bool operator==(const KeptGrid& a, const BoardGrid& b) { return a._grid == b; }

private:
    void Write(int x, int y, int value);

    BoardGrid _grid{};
    Mask _blocked = 0;
    Mask _filled = 0;
    Mask _blockedByColumn = 0;
};

inline void KeptGrid::Write(int x, int y, int value) {
    _grid[y][x] = value;
    const Mask bit = BoardBits::Bit(x, y), columnBit = BoardBits::ColumnBit(x, y);
    _blocked = value == 1 ? _blocked | bit : _blocked & ~bit;
    _filled = value != 0 ? _filled | bit : _filled & ~bit;
    _blockedByColumn = value == 1 ? _blockedByColumn | columnBit : _blockedByColumn & ~columnBit;
}

inline void KeptGrid::Place(Mask pieceByRow, Mask pieceByColumn, Mask clearedByRow, Mask clearedByColumn) {
    // A row-form index is the cell's place in the grid's 81 packed ints.
    int* const cells = _grid[0].data();
    BoardBits::ForEachBit(pieceByRow & ~clearedByRow, [cells](int i) { cells[i] = 1; });
    BoardBits::ForEachBit(clearedByRow, [cells](int i) { cells[i] = 0; });
    _blocked = (_blocked | pieceByRow) & ~clearedByRow;
    _filled = (_filled | pieceByRow) & ~clearedByRow;
    _blockedByColumn = (_blockedByColumn | pieceByColumn) & ~clearedByColumn;
}

}  // namespace Modules::BlockGame::Scripts
