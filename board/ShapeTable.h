// Every shape in every quarter turn, worked out once from the rotation formula: the rotated
// offsets in catalogue order and, for both bit forms of the board, their index differences
// (lifted so all are shifts right), the cells as a mask and the anchors at which the whole piece
// stays on the board. The placement questions only read these.
#pragma once

#include <array>
#include <cstdint>

#include "board/BoardBits.h"
#include "board/Position.h"

namespace Modules::BlockGame::Scripts {

class ShapeTable final {
public:
    /// One piece in one of the two bit forms of the board.
    struct Form {
        BoardBits::Mask validAnchors = 0;  ///< anchors that keep every cell on the board
        BoardBits::Mask liftedCells = 0;   ///< the piece's cells with its anchor at bit DELTA_LIFT
        /// Index difference of each cell from the anchor, plus DELTA_LIFT; the anchor's own
        /// (DELTA_LIFT) past the last cell.
        std::array<std::uint8_t, 9> liftedDeltas{};
        /// The same differences as a pair of word shifts per cell, {right, left}, one of them 0;
        /// four bytes each, the width a vector register loads a shift count from in one step.
        std::array<std::uint32_t, 18> windowShifts{};
        /// Valid anchors whose whole piece lies in the low window (lines 0..6, bits 0..62) and in
        /// the high window (lines 2..8, bits 18..80, counted from 18).
        std::array<std::uint64_t, 2> windowAnchors{};
    };

    /// Every piece spans at most five lines, so each placement lies wholly in one of two
    /// overlapping 63-bit windows of the board: lines 0..6 and lines 2..8. In a window every
    /// offset is a word shift, and both windows shift together in one vector register.
    static constexpr int WINDOW_LINES = 7;
    static constexpr int HIGH_WINDOW_START = 18;

    struct Entry {
        int count = 0;
        std::array<Position, 9> offsets{};  ///< rotated, anchor first; (0, 0) past the last cell
        Form byRow;                         ///< bit y * 9 + x
        Form byColumn;                      ///< bit x * 9 + y
    };

    /// The largest backward index difference (four rows up, four columns left) fits in 40.
    static constexpr int DELTA_LIFT = 40;
    static_assert(DELTA_LIFT + BoardBits::CELLS <= 128, "the lifted board must fit the mask");

    /// The entry of a shape (a value outside 0..18 is the single cell) at a quarter turn 0..3.
    static const Entry& Get(int shapeType, int rotationIndex) {
        if (shapeType < 0 || shapeType >= SHAPES) shapeType = 0;
        return Tables()[shapeType][rotationIndex];
    }

    /// 0..3 for a multiple of 90 degrees (any sign), -1 for any other angle.
    static constexpr int RotationIndex(int cubeRotation) {
        // The four angles in use by one compare and two multiplications: below 271,
        // (u * 729) >> 16 is u / 90.
        const auto u = static_cast<unsigned>(cubeRotation);
        if (u <= 270) {
            const unsigned quarter = (u * 729) >> 16;
            return quarter * 90 == u ? static_cast<int>(quarter) : -1;
        }
        if (cubeRotation % 90 != 0) return -1;
        return ((cubeRotation / 90) % 4 + 4) % 4;
    }

    /// The rotation formula for one offset: theta = degrees * pi / 180 in double precision,
    /// x' = nearest(cos * a - sin * b + x), y' = nearest(cos * b + sin * a + y), halves to even.
    static Position Rotate(Position offset, int x, int y, int cubeRotation);

private:
    static constexpr int SHAPES = 19;
    using Table = std::array<std::array<Entry, 4>, SHAPES>;

    /// Built on first use, so no other start-up code can see it half made.
    static const Table& Tables() {
        static const Table table = Build();
        return table;
    }
    static Table Build();
};

static_assert(
    [] {
        for (int degrees = -720; degrees <= 720; ++degrees) {
            const int expected = degrees % 90 != 0 ? -1 : ((degrees / 90) % 4 + 4) % 4;
            if (ShapeTable::RotationIndex(degrees) != expected) return false;
        }
        return true;
    }(),
    "a rotation must find its quarter turn, and only a multiple of 90 one");

}  // namespace Modules::BlockGame::Scripts
