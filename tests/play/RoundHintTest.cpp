// The hint: the planner's first move read off the live round, played back through the round's own
// intents to show it is legal, turned only when the player could pay for the turn; on screen its
// ghost stands on the move's cells until the round moves on, and a position counts once.
#include "play/RoundHint.h"

#include <optional>

#include "engine/SpriteRenderer.h"
#include "play/LightTips.h"
#include "solver/Planner.h"
#include "tests/play/PlayFixture.h"

namespace {

using Modules::Round::Scripts::RoundState;

// Two empty cells in every row, column and square, none beside another: only a single cell fits.
const std::vector<std::string> kSingles = {"010111111", "111010111", "111111010", "101011111", "111101011",
                                           "011111101", "110101111", "111110101", "101111110"};
// Isolated empty cells and one upright run of three at x = 4, y = 0..2.
const std::vector<std::string> kUpright = {"111101111", "111101110", "101101011", "110111111", "111110111",
                                           "111011110", "111111011", "010111111", "101110101"};

BoardGrid Grid(const std::vector<std::string>& rows) {
    BoardGrid grid{};
    for (int y = 0; y < 9 && y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < 9; ++x) grid[y][x] = rows[y][x] - '0';
    return grid;
}

RoundState Round(const std::vector<std::string>& rows, std::vector<std::pair<int, int>> pieces) {
    RoundState round;
    RoundState::Pieces tray;
    for (std::size_t k = 0; k < pieces.size(); ++k)
        tray.push_back({pieces[k].first, pieces[k].second, 0, static_cast<int>(k)});
    round.SetUp(rows.empty() ? BoardGrid{} : Grid(rows), tray, 3);
    return round;
}

}  // namespace

TEST(RoundHintMove, IsLegalThroughTheRoundsIntentsAndTurnsOnlyWhenAllowed) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::pair<int, int>> pieces;
        bool turnsAllowed;
        bool expectMove;
        bool expectTurn;
        bool expectBox = false;
    };
    const std::vector<Case> cases = {
        {"an empty board",
         {},
         {{BlockShape::SHAPE_5_3, 0}, {BlockShape::SHAPE_9_1, 0}, {BlockShape::SHAPE_3_2, 90}},
         false,
         true,
         false},
        {"only the single fits",
         kSingles,
         {{BlockShape::SHAPE_2_1, 0}, {BlockShape::SHAPE_1_1, 0}},
         false,
         true,
         false},
        {"nothing fits",
         kSingles,
         {{BlockShape::SHAPE_2_1, 0}, {BlockShape::SHAPE_3_1, 90}},
         false,
         false,
         false},
        {"a turn would fit but turns are not allowed",
         kUpright,
         {{BlockShape::SHAPE_3_1, 90}, {BlockShape::SHAPE_3_1, 90}},
         false,
         false,
         false},
        {"a turn fits and turns are allowed",
         kUpright,
         {{BlockShape::SHAPE_3_1, 90}, {BlockShape::SHAPE_3_1, 90}},
         true,
         true,
         true},
        {"a lone piece that fits nowhere goes into the box",
         kSingles,
         {{BlockShape::SHAPE_2_1, 0}},
         false,
         true,
         false,
         true},
        // Kept, the last piece brings the next deal and leaves the board as it is.
        {"the last piece is best kept", {}, {{BlockShape::SHAPE_5_3, 0}}, false, true, false, true},
    };
    Solver::Planner planner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RoundState round = Round(c.rows, c.pieces);
        const auto move = RoundHint::FirstMove(planner, round, c.turnsAllowed);
        EXPECT_EQ(RoundHint::HasMove(round, c.turnsAllowed), move.has_value());
        ASSERT_EQ(move.has_value(), c.expectMove)
            << (move ? std::to_string(move->place) + " " + std::to_string(move->x) + "," +
                           std::to_string(move->y) + " box " + std::to_string(move->toSaveBox)
                     : "");
        if (!move) continue;
        EXPECT_EQ(move->turns != 0, c.expectTurn);
        EXPECT_EQ(move->toSaveBox, c.expectBox);
        if (move->toSaveBox) {
            RoundState kept = round;
            EXPECT_TRUE(kept.StoreInBox(move->place).trayEmptied);
            EXPECT_EQ(move->cells.size(), 0u);
            continue;
        }
        // The move as the player would make it: the turns in rotate mode, then the drop.
        RoundState played = round;
        if (move->turns) {
            ASSERT_TRUE(played.SetRotateMode(true, 3));
        }
        for (int t = 0; t < move->turns; ++t) ASSERT_TRUE(played.Turn(move->place));
        ASSERT_EQ(played.At(move->place)->Rotation(), move->rotation);
        const auto answer = played.Place(move->place, move->x, move->y, 3);
        ASSERT_TRUE(answer) << "refused: " << static_cast<int>(answer.refused);
        ASSERT_EQ(answer.cells.size(), move->cells.size());
        for (std::size_t i = 0; i < move->cells.size(); ++i) {
            EXPECT_EQ(answer.cells[i].x, move->cells[i].x);
            EXPECT_EQ(answer.cells[i].y, move->cells[i].y);
        }
    }
}

class RoundHintTest : public PlayFixture {
protected:
    RoundHint& Hint() {
        RoundHint* hint = RoundHint::Current();
        EXPECT_NE(hint, nullptr);
        return *hint;
    }
    /// A round on the board with these pieces at places 0, 1, 2, as the automation's setup makes it.
    void Position(const std::vector<std::string>& rows, const std::vector<std::pair<int, int>>& pieces) {
        StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
        manager->SetUpPosition(Grid(rows), pieces);
        Frames(1);
    }
    void Key(const char* name) {
        scene.input().QueueGameKey(name);
        Frames(1);
    }
    /// The board cells the ghost's markers stand on.
    std::vector<std::pair<int, int>> GhostCells() {
        std::vector<std::pair<int, int>> cells;
        Platform::GameObject& ghost = Hint().gameObject();
        for (std::size_t i = 0; i < ghost.childCount(); ++i) {
            const Platform::GameObject& tip = ghost.GetChild(i);
            if (!tip.GetComponent<LightTips>() || !tip.activeSelf()) continue;
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 9; ++x)
                    if ((board->blockConvertPositionList[y][x].xy() - tip.position().xy()).Length() < 1e-3f)
                        cells.emplace_back(x, y);
        }
        return cells;
    }
};

TEST_F(RoundHintTest, TheKeyShowsTheFirstMovesGhostUntilTheRoundMovesOnAndCountsEachPositionOnce) {
    Position(kSingles, {{BlockShape::SHAPE_2_1, 0}, {BlockShape::SHAPE_1_1, 0}, {BlockShape::SHAPE_2_1, 0}});
    EXPECT_EQ(Hint().Offered(), RoundHint::Offer::READY);
    Key("h");
    ASSERT_TRUE(Hint().Shown());
    const RoundHint::Suggestion move = *Hint().Shown();
    EXPECT_EQ(move.shape, BlockShape::SHAPE_1_1);
    EXPECT_EQ(move.place, 1);
    EXPECT_EQ(GhostCells(), (std::vector<std::pair<int, int>>{{move.x, move.y}}));
    EXPECT_TRUE(Hint().Covers(move.x, move.y));
    EXPECT_EQ(manager->hintsUsed, 1);
    // Asked again on the same position: the same hint, not counted again.
    Key("h");
    EXPECT_EQ(manager->hintsUsed, 1);

    // Followed: the single lands where the ghost stood, and the ghost goes.
    TheBlock* single = nullptr;
    for (int k = 0; k < 3; ++k)
        if (TheBlock* p = TrayDrag::TrayPiece(k); p && p->place == move.place) single = p;
    DragToBoard(single, move.x, move.y);
    Frames(2);
    EXPECT_EQ(Rows()[move.y][move.x], '1');
    EXPECT_FALSE(Hint().Shown());
    EXPECT_TRUE(GhostCells().empty());
    EXPECT_EQ(manager->hintsUsed, 1);
}

TEST_F(RoundHintTest, WithNothingThatFitsAsItLiesTheHintShowsNothingAndCountsNothing) {
    // Two runs of three lying flat where only an upright one fits: a turn would do, but rotate
    // mode is off, so the hint has nothing to show.
    Position(kUpright, {{BlockShape::SHAPE_3_1, 90}, {BlockShape::SHAPE_3_1, 90}});
    EXPECT_EQ(Hint().Offered(), RoundHint::Offer::NO_FIT);
    Key("h");
    EXPECT_FALSE(Hint().Shown());
    EXPECT_TRUE(GhostCells().empty());
    EXPECT_EQ(manager->hintsUsed, 0);
}

TEST_F(RoundHintTest, ALonePieceThatFitsNowhereIsShownIntoTheSaveBox) {
    Position(kSingles, {{BlockShape::SHAPE_2_1, 0}});
    EXPECT_EQ(Hint().Offered(), RoundHint::Offer::READY);
    Key("h");
    ASSERT_TRUE(Hint().Shown());
    EXPECT_TRUE(Hint().Shown()->toSaveBox);
    // One marker, over the box.
    Platform::GameObject& ghost = Hint().gameObject();
    int shown = 0;
    for (std::size_t i = 0; i < ghost.childCount(); ++i)
        if (ghost.GetChild(i).activeSelf()) {
            ++shown;
            EXPECT_LT((ghost.GetChild(i).position().xy() - manager->saveBoxManager->SaveBoxPosition().xy())
                          .Length(),
                      1e-3f);
        }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(manager->hintsUsed, 1);
}
