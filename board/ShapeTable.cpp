// Building the rotation tables. They are derived from the formula rather than typed in, so the
// tables and the formula's answer for an odd angle can never disagree.
#include "board/ShapeTable.h"

#include <cassert>
#include <cmath>
#include <numbers>

#include "board/BlockShape.h"

namespace Modules::BlockGame::Scripts {

namespace {

ShapeTable::Entry BuildEntry(int shapeType, int rotationIndex) {
    ShapeTable::Entry entry;
    const ShapePositions offsets = BlockShape::CreatePositions(shapeType);
    entry.count = static_cast<int>(offsets.size());
    for (int i = 0; i < entry.count; ++i) {
        const Position p = ShapeTable::Rotate(offsets[i], 0, 0, rotationIndex * 90);
        entry.offsets[i] = p;
        entry.liftedDeltas[i] = p.y * 9 + p.x + ShapeTable::DELTA_LIFT;
        assert(entry.liftedDeltas[i] >= 0);
    }
    // Unused slots repeat the anchor, so a fixed-length loop over all nine adds nothing twice.
    for (int i = entry.count; i < 9; ++i) entry.liftedDeltas[i] = ShapeTable::DELTA_LIFT;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            bool onBoard = true;
            for (int i = 0; i < entry.count; ++i) {
                const int cx = x + entry.offsets[i].x, cy = y + entry.offsets[i].y;
                onBoard = onBoard && cx >= 0 && cx < 9 && cy >= 0 && cy < 9;
            }
            if (onBoard) entry.validAnchors |= BoardBits::Bit(x, y);
        }
    }
    return entry;
}

}  // namespace

ShapeTable::Table ShapeTable::Build() {
    static_assert(SHAPES == BlockShape::SHAPE_COUNT);
    Table table;
    for (int s = 0; s < SHAPES; ++s) {
        for (int r = 0; r < 4; ++r) table[s][r] = BuildEntry(s, r);
    }
    return table;
}

Position ShapeTable::Rotate(Position offset, int x, int y, int cubeRotation) {
    const double theta = cubeRotation * std::numbers::pi / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const double a = offset.x, b = offset.y;
    // nearbyint rounds halves to even in the default rounding mode, which is never changed here.
    return {static_cast<int>(std::nearbyint(c * a - s * b + x)),
            static_cast<int>(std::nearbyint(c * b + s * a + y))};
}

}  // namespace Modules::BlockGame::Scripts
