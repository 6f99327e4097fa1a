// Building the rotation tables. They are derived from the formula rather than typed in, so the
// tables and the formula's answer for an odd angle can never disagree.
#include "board/ShapeTable.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "board/BlockShape.h"

namespace Modules::BlockGame::Scripts {

namespace {

// `index` numbers a cell in one of the two bit forms.
// `index` numbers a cell in one of the two bit forms; `line` is the row or column of nine bits
// that the cell's index falls in.
ShapeTable::Form BuildForm(const ShapeTable::Entry& entry, int (*index)(int x, int y),
                           int (*line)(int x, int y)) {
    ShapeTable::Form form;
    for (int i = 0; i < 9; ++i) {
        // Unused slots repeat the anchor, so a fixed-length loop over all nine adds nothing twice.
        const Position p = i < entry.count ? entry.offsets[i] : Position{0, 0};
        const int delta = index(p.x, p.y);
        const int lifted = delta + ShapeTable::DELTA_LIFT;
        assert(lifted >= 0 && lifted < 2 * ShapeTable::DELTA_LIFT + 1);
        form.liftedDeltas[i] = static_cast<std::uint8_t>(lifted);
        form.liftedCells |= BoardBits::Mask{1} << lifted;
        form.windowShifts[2 * i] = static_cast<std::uint32_t>(delta > 0 ? delta : 0);
        form.windowShifts[2 * i + 1] = static_cast<std::uint32_t>(delta < 0 ? -delta : 0);
    }
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            bool onBoard = true;
            int lowest = 8, highest = 0;
            for (int i = 0; i < entry.count; ++i) {
                const int cx = x + entry.offsets[i].x, cy = y + entry.offsets[i].y;
                onBoard = onBoard && cx >= 0 && cx < 9 && cy >= 0 && cy < 9;
                if (!onBoard) break;
                lowest = std::min(lowest, line(cx, cy));
                highest = std::max(highest, line(cx, cy));
            }
            if (!onBoard) continue;
            form.validAnchors |= BoardBits::Mask{1} << index(x, y);
            if (highest < ShapeTable::WINDOW_LINES) form.windowAnchors[0] |= std::uint64_t{1} << index(x, y);
            if (lowest >= 9 - ShapeTable::WINDOW_LINES) {
                form.windowAnchors[1] |= std::uint64_t{1} << (index(x, y) - ShapeTable::HIGH_WINDOW_START);
            }
            assert(highest < ShapeTable::WINDOW_LINES || lowest >= 9 - ShapeTable::WINDOW_LINES);
        }
    }
    return form;
}

ShapeTable::Entry BuildEntry(int shapeType, int rotationIndex) {
    ShapeTable::Entry entry;
    const ShapePositions offsets = BlockShape::CreatePositions(shapeType);
    entry.count = static_cast<int>(offsets.size());
    for (int i = 0; i < entry.count; ++i)
        entry.offsets[i] = ShapeTable::Rotate(offsets[i], 0, 0, rotationIndex * 90);
    entry.byRow = BuildForm(entry, BoardBits::Index, [](int, int y) { return y; });
    entry.byColumn = BuildForm(entry, BoardBits::ColumnIndex, [](int x, int) { return x; });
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
