// The shape catalogue, its four quarter turns cell by cell, and the two shape draws.
#include "board/BlockShape.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/BlockGame.h"
#include "tests/board/SweepRandom.h"

namespace {

using namespace Modules::BlockGame::Scripts;

// Reads cells written as "(x,y)" and separated by spaces, in their written order. Parsing stops
// where no further pair of numbers can be read, so a broken table entry gives a shorter list and
// shows up in the size check of the caller.
std::vector<Position> Parse(const std::string& text) {
    std::vector<Position> cells;
    int x = 0, y = 0, used = 0;
    // %n stores how many characters were consumed and does not count towards the result, hence 2
    // for two numbers. In "(0,0) (-1,1)" the first step moves p by 5, the second by 7 with the
    // leading space; at the end of the text sscanf returns EOF and the loop ends.
    for (const char* p = text.c_str(); std::sscanf(p, " (%d,%d)%n", &x, &y, &used) == 2; p += used) {
        cells.push_back({x, y});
    }
    return cells;
}

// Copies the cover into a vector, the type that Parse and the span overload of
// CreateCoverPositions are compared in.
std::vector<Position> Cover(int x, int y, int shape, int rotation) {
    const CoverList cover = BlockGame::CreateCoverPositions(x, y, shape, rotation);
    return {cover.begin(), cover.end()};
}

// Each shape at 0, 90, 180 and 270 degrees with the anchor at (0, 0), entry order kept.
const std::array<std::array<const char*, 4>, 19> ROTATED = {{
    {"(0,0)", "(0,0)", "(0,0)", "(0,0)"},
    {"(0,0) (0,1)", "(0,0) (-1,0)", "(0,0) (0,-1)", "(0,0) (1,0)"},
    {"(0,0) (1,1)", "(0,0) (-1,1)", "(0,0) (-1,-1)", "(0,0) (1,-1)"},
    {"(0,0) (0,1) (0,2)", "(0,0) (-1,0) (-2,0)", "(0,0) (0,-1) (0,-2)", "(0,0) (1,0) (2,0)"},
    {"(0,0) (0,1) (1,1)", "(0,0) (-1,0) (-1,1)", "(0,0) (0,-1) (-1,-1)", "(0,0) (1,0) (1,-1)"},
    {"(0,0) (1,1) (2,2)", "(0,0) (-1,1) (-2,2)", "(0,0) (-1,-1) (-2,-2)", "(0,0) (1,-1) (2,-2)"},
    {"(0,0) (0,1) (0,2) (0,3)", "(0,0) (-1,0) (-2,0) (-3,0)", "(0,0) (0,-1) (0,-2) (0,-3)",
     "(0,0) (1,0) (2,0) (3,0)"},
    {"(0,0) (1,0) (0,1) (1,1)", "(0,0) (0,1) (-1,0) (-1,1)", "(0,0) (-1,0) (0,-1) (-1,-1)",
     "(0,0) (0,-1) (1,0) (1,-1)"},
    {"(0,0) (-1,1) (0,1) (1,1)", "(0,0) (-1,-1) (-1,0) (-1,1)", "(0,0) (1,-1) (0,-1) (-1,-1)",
     "(0,0) (1,1) (1,0) (1,-1)"},
    {"(0,0) (-2,1) (-1,1) (0,1)", "(0,0) (-1,-2) (-1,-1) (-1,0)", "(0,0) (2,-1) (1,-1) (0,-1)",
     "(0,0) (1,2) (1,1) (1,0)"},
    {"(0,0) (0,1) (1,1) (2,1)", "(0,0) (-1,0) (-1,1) (-1,2)", "(0,0) (0,-1) (-1,-1) (-2,-1)",
     "(0,0) (1,0) (1,-1) (1,-2)"},
    {"(0,0) (0,1) (1,1) (1,2)", "(0,0) (-1,0) (-1,1) (-2,1)", "(0,0) (0,-1) (-1,-1) (-1,-2)",
     "(0,0) (1,0) (1,-1) (2,-1)"},
    {"(0,0) (-1,1) (0,1) (-1,2)", "(0,0) (-1,-1) (-1,0) (-2,-1)", "(0,0) (1,-1) (0,-1) (1,-2)",
     "(0,0) (1,1) (1,0) (2,1)"},
    {"(0,0) (0,1) (0,2) (0,3) (0,4)", "(0,0) (-1,0) (-2,0) (-3,0) (-4,0)",
     "(0,0) (0,-1) (0,-2) (0,-3) (0,-4)", "(0,0) (1,0) (2,0) (3,0) (4,0)"},
    {"(0,0) (0,1) (0,2) (1,2) (2,2)", "(0,0) (-1,0) (-2,0) (-2,1) (-2,2)",
     "(0,0) (0,-1) (0,-2) (-1,-2) (-2,-2)", "(0,0) (1,0) (2,0) (2,-1) (2,-2)"},
    {"(0,0) (-1,1) (0,1) (1,1) (0,2)", "(0,0) (-1,-1) (-1,0) (-1,1) (-2,0)",
     "(0,0) (1,-1) (0,-1) (-1,-1) (0,-2)", "(0,0) (1,1) (1,0) (1,-1) (2,0)"},
    {"(0,0) (-2,1) (-1,1) (0,1) (0,2)", "(0,0) (-1,-2) (-1,-1) (-1,0) (-2,0)",
     "(0,0) (2,-1) (1,-1) (0,-1) (0,-2)", "(0,0) (1,2) (1,1) (1,0) (2,0)"},
    {"(0,0) (2,0) (0,1) (1,1) (2,1)", "(0,0) (0,2) (-1,0) (-1,1) (-1,2)",
     "(0,0) (-2,0) (0,-1) (-1,-1) (-2,-1)", "(0,0) (0,-2) (1,0) (1,-1) (1,-2)"},
    {"(0,0) (1,0) (2,0) (0,1) (1,1) (2,1) (0,2) (1,2) (2,2)",
     "(0,0) (0,1) (0,2) (-1,0) (-1,1) (-1,2) (-2,0) (-2,1) (-2,2)",
     "(0,0) (-1,0) (-2,0) (0,-1) (-1,-1) (-2,-1) (0,-2) (-1,-2) (-2,-2)",
     "(0,0) (0,-1) (0,-2) (1,0) (1,-1) (1,-2) (2,0) (2,-1) (2,-2)"},
}};

TEST(BlockShape, CatalogueHasNamedCellCountsAnchorFirst) {
    // The names are checked against the data they stand for, so a shape added or moved in one
    // table but not in the others fails here.
    for (int s = 0; s < BlockShape::SHAPE_COUNT; ++s) {
        const std::string name(BlockShape::Name(s));
        const ShapePositions offsets = BlockShape::CreatePositions(s);
        // Asserted, because the lines below cut the name at fixed places after this prefix.
        ASSERT_EQ(name.substr(0, 6), "SHAPE_") << s;
        // The digit after the prefix is the number of cells: SHAPE_9_1 has 9. This reads one
        // character, so it holds for counts up to 9.
        EXPECT_EQ(static_cast<int>(offsets.size()), name[6] - '0') << name;
        // The anchor cell comes first in each shape and is the point the turns go round, so it
        // stays put at any rotation.
        EXPECT_EQ(offsets[0], (Position{0, 0})) << name;
        EXPECT_EQ(BlockShape::FromName(name), s);
        // Template "Block-n-m" draws shape SHAPE_n_m.
        EXPECT_EQ(std::string(Helper::theBlockTemplates[s]),
                  "Block-" + name.substr(6, 1) + "-" + name.substr(8));
    }
    // One below the range, the first index past it and one far out: each answers a lone anchor
    // cell and an empty name.
    for (int outside : {-1, 19, 1000}) {
        const ShapePositions offsets = BlockShape::CreatePositions(outside);
        ASSERT_EQ(offsets.size(), 1u) << outside;
        EXPECT_EQ(offsets[0], (Position{0, 0}));
        EXPECT_TRUE(BlockShape::Name(outside).empty());
    }
    // Unknown names answer -1, which is no valid index; 0 would be mistaken for the first shape.
    EXPECT_EQ(BlockShape::FromName("SHAPE_9_2"), -1);
    EXPECT_EQ(BlockShape::FromName(""), -1);
}

// The table is written out by hand, so it checks the turns without using the formula. A quarter
// turn takes (x, y) to (-y, x), a half turn to (-x, -y) and three quarters to (y, -x): the cell
// (2, 1) goes to (-1, 2), (-2, -1) and (1, -2).
TEST(BlockShape, QuarterTurnsMatchTableCellByCell) {
    const int rotations[4] = {0, 90, 180, 270};
    for (int s = 0; s < BlockShape::SHAPE_COUNT; ++s) {
        for (int r = 0; r < 4; ++r) {
            const std::vector<Position> expected = Parse(ROTATED[s][r]);
            const std::vector<Position> cover = Cover(0, 0, s, rotations[r]);
            // A size mismatch has to stop the test here, as the loop below indexes both lists by
            // the length of one.
            ASSERT_EQ(cover.size(), expected.size()) << BlockShape::Name(s) << " at " << rotations[r];
            for (std::size_t i = 0; i < cover.size(); ++i) {
                // Compared by position in the list, not as a set: a cover with the right cells in
                // another order fails too.
                EXPECT_EQ(cover[i], expected[i])
                    << BlockShape::Name(s) << " at " << rotations[r] << " cell " << i;
            }
        }
    }
}

TEST(BlockShape, FormulaAgreesWithTablesAtEveryEquivalentAngle) {
    // Turns beyond a full circle or below zero land on the same cells as their quarter turn.
    const int rotations[] = {0, 90, 180, 270, 360, 450, -90, -180, -270, 3600 + 90, -7200 + 180};
    for (int s = 0; s < BlockShape::SHAPE_COUNT; ++s) {
        const ShapePositions offsets = BlockShape::CreatePositions(s);
        for (int rotation : rotations) {
            // The overload taking offsets is compared with the one taking a shape index. The
            // anchor (3, 5) has two different, non-zero coordinates, so an anchor left out or
            // swapped would show.
            const std::vector<Position> formula =
                BlockGame::CreateCoverPositions(3, 5, std::span(offsets.begin(), offsets.end()), rotation);
            EXPECT_EQ(Cover(3, 5, s, rotation), formula) << BlockShape::Name(s) << " at " << rotation;
        }
    }
    struct Case {
        int rotation;
        Position expected;
    };
    // One lopsided offset, followed by hand: (-2, 1) turned by 90 degrees is (-1, -2), since -y =
    // -1 and x = -2. Its coordinates differ in size and sign, so a swapped axis or a wrong sign
    // gives another cell.
    const Case turns[] = {{90, {-1, -2}}, {180, {2, -1}}, {270, {1, 2}}, {0, {-2, 1}}};
    const Position offset[] = {{-2, 1}};
    for (const Case& c : turns) {
        EXPECT_EQ(BlockGame::CreateCoverPositions(0, 0, offset, c.rotation).at(0), c.expected) << c.rotation;
    }
    // The plus turned half way round hangs below its anchor.
    EXPECT_EQ(Cover(4, 4, BlockShape::SHAPE_5_3, 180), Parse("(4,4) (5,3) (4,3) (3,3) (4,2)"));
}

// The walk goes through the weights in shape order, and r counts from 1. Shapes 0 to 12 weigh 100
// each and take 1 to 1300; shapes 13 to 17 weigh 60 each and take 1301 to 1600. So 1360 is the
// last value of shape 13 and 1361 the first of shape 14.
TEST(BlockShape, WeightedWalkBoundaries) {
    struct Case {
        int r, shape;
    };
    const Case cases[] = {{1, 0},
                          {100, 0},
                          {101, 1},
                          {1300, 12},
                          {1301, 13},
                          {1360, 13},
                          {1361, 14},
                          {1540, 16},
                          {1541, 17},
                          {1600, 17},
                          // Outside the drawn range the walk ends without a hit and answers 0.
                          {1601, 0},
                          {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(BlockShape::WeightedShape(c.r), c.shape) << "r = " << c.r;
    // The sum is the highest r that still hits a shape; a changed weight moves this total and the
    // boundaries above with it.
    EXPECT_EQ(Helper::ArraySum(BlockShape::SHAPE_WEIGHTS), 1600);
    EXPECT_EQ(Helper::ArraySum(std::span<const int>()), 0);
}

// Draws the given number of shapes and counts how often each index came up, with CreateShape2 for
// the weighted draw and CreateShape for the uniform one.
std::array<int, 19> Counts(int samples, bool weighted, std::uint64_t seed) {
    Testing::SweepRandom rng(seed);
    std::array<int, 19> counts{};
    for (int i = 0; i < samples; ++i) {
        const int shape = weighted ? BlockShape::CreateShape2(rng) : BlockShape::CreateShape(rng);
        EXPECT_TRUE(shape >= 0 && shape < 19);
        ++counts[shape];
    }
    return counts;
}

TEST(BlockShape, DrawDistributions) {
    // 5 % tolerance is over five standard deviations at these sample sizes.
    const std::array<int, 19> uniform = Counts(180000, false, 11);
    for (int s = 0; s < 18; ++s) EXPECT_NEAR(uniform[s], 10000, 500) << BlockShape::Name(s);
    // Index 18, the 3 × 3 square, takes no part in the ordinary draws, so the expected count is
    // exactly zero, without a tolerance.
    EXPECT_EQ(uniform[18], 0);

    // 160000 draws over a total weight of 1600 are 100 draws for each unit of weight: 10000 for a
    // weight of 100 and 6000 for a weight of 60.
    const std::array<int, 19> weighted = Counts(160000, true, 12);
    for (int s = 0; s < 13; ++s) EXPECT_NEAR(weighted[s], 10000, 500) << BlockShape::Name(s);
    for (int s = 13; s < 18; ++s) EXPECT_NEAR(weighted[s], 6000, 300) << BlockShape::Name(s);
    EXPECT_EQ(weighted[18], 0);
}

TEST(BlockShape, DebugSwitchForcesTheSquareOnTheUniformDrawOnly) {
    // Stands in for the panel's switch, so the draw can be tested without a window.
    BlockShape::SetToggleBlockQuery([] { return true; });
    const std::array<int, 19> uniform = Counts(1000, false, 13);
    const std::array<int, 19> weighted = Counts(1000, true, 14);
    // A query that is set but answers false must leave the uniform draw as it is without one.
    BlockShape::SetToggleBlockQuery([] { return false; });
    const std::array<int, 19> off = Counts(1000, false, 15);
    // The query is static state shared with the other tests; left in place it would go on being
    // asked in their draws.
    BlockShape::SetToggleBlockQuery(nullptr);
    EXPECT_EQ(uniform[18], 1000);
    // The weighted draw ignores the switch: with the query answering true it still deals no
    // square.
    EXPECT_EQ(weighted[18], 0);
    EXPECT_EQ(off[18], 0);
}

}  // namespace
