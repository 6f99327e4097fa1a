// The shape catalogue. Offset order is part of the contract: cell i of a piece on screen is
// entry i of its cover list.
#include "board/BlockShape.h"

namespace Modules::BlockGame::Scripts {

namespace {

// Keeps one constant row per shape and answers three look-ups from it: value to cells, value to
// name, and name to value. ShapeTable's BuildEntry takes its unrotated offsets from
// CreatePositions, so an edited row reaches all four rotations. Nothing here changes at run time,
// so the calls need no order.
struct ShapeEntry {
    std::string_view name;
    int count;
    // Slots past count are zero-filled to (0, 0), the same as the anchor, so only count tells real
    // cells from padding.
    std::array<Position, 9> offsets;
};

// Rows must follow the order of SHAPE_TYPE, because the shape value is the index: SHAPE_4_1 is 6,
// so it sits seventh.
constexpr std::array<ShapeEntry, BlockShape::SHAPE_COUNT> CATALOGUE = {{
    {"SHAPE_1_1", 1, {{{0, 0}}}},
    {"SHAPE_2_1", 2, {{{0, 0}, {0, 1}}}},
    {"SHAPE_2_2", 2, {{{0, 0}, {1, 1}}}},
    {"SHAPE_3_1", 3, {{{0, 0}, {0, 1}, {0, 2}}}},
    {"SHAPE_3_2", 3, {{{0, 0}, {0, 1}, {1, 1}}}},
    {"SHAPE_3_3", 3, {{{0, 0}, {1, 1}, {2, 2}}}},
    {"SHAPE_4_1", 4, {{{0, 0}, {0, 1}, {0, 2}, {0, 3}}}},
    {"SHAPE_4_2", 4, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}},
    {"SHAPE_4_3", 4, {{{0, 0}, {-1, 1}, {0, 1}, {1, 1}}}},
    {"SHAPE_4_4", 4, {{{0, 0}, {-2, 1}, {-1, 1}, {0, 1}}}},
    {"SHAPE_4_5", 4, {{{0, 0}, {0, 1}, {1, 1}, {2, 1}}}},
    {"SHAPE_4_6", 4, {{{0, 0}, {0, 1}, {1, 1}, {1, 2}}}},
    {"SHAPE_4_7", 4, {{{0, 0}, {-1, 1}, {0, 1}, {-1, 2}}}},
    {"SHAPE_5_1", 5, {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}}},
    {"SHAPE_5_2", 5, {{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}}},
    {"SHAPE_5_3", 5, {{{0, 0}, {-1, 1}, {0, 1}, {1, 1}, {0, 2}}}},
    {"SHAPE_5_4", 5, {{{0, 0}, {-2, 1}, {-1, 1}, {0, 1}, {0, 2}}}},
    {"SHAPE_5_5", 5, {{{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}}},
    {"SHAPE_9_1", 9, {{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}}},
}};

}  // namespace

ShapePositions BlockShape::CreatePositions(int shapeType) {
    ShapePositions positions;
    if (shapeType < 0 || shapeType >= SHAPE_COUNT) {
        positions.push_back({0, 0});
        return positions;
    }
    const ShapeEntry& entry = CATALOGUE[shapeType];
    for (int i = 0; i < entry.count; ++i) positions.push_back(entry.offsets[i]);
    return positions;
}

std::string_view BlockShape::Name(int shapeType) {
    if (shapeType < 0 || shapeType >= SHAPE_COUNT) return {};
    return CATALOGUE[shapeType].name;
}

int BlockShape::FromName(std::string_view name) {
    // The match is exact and case-sensitive; no row has an empty name, so an empty argument gives
    // -1.
    for (int i = 0; i < SHAPE_COUNT; ++i) {
        if (CATALOGUE[i].name == name) return i;
    }
    return -1;
}

}  // namespace Modules::BlockGame::Scripts
