// Every shape in every quarter turn, worked out once from the rotation formula: the rotated
// offsets in catalogue order, their index differences in the 81-bit form (lifted so all are shifts right),
// and the anchors at which the whole piece stays on the board. The placement questions only read these.
#pragma once

#include <array>

#include "board/BoardBits.h"
#include "board/Position.h"

namespace Modules::BlockGame::Scripts {

class ShapeTable final {
public:
    struct Entry {
        int count = 0;
        std::array<Position, 9> offsets{};  ///< rotated, anchor first; (0, 0) past the last cell
        std::array<int, 9> liftedDeltas{};  ///< dy * 9 + dx + DELTA_LIFT of each offset; the
                                            ///< anchor's own (DELTA_LIFT) past the last cell
        BoardBits::Mask validAnchors = 0;   ///< anchors that keep every cell on the board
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
        // The four angles in use are answered without a division.
        if (cubeRotation >= 0 && cubeRotation <= 270 && cubeRotation % 90 == 0) return cubeRotation / 90;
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

}  // namespace Modules::BlockGame::Scripts
