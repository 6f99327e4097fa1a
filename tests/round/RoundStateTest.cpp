// The round without a scene: every intent on small prepared rounds, boards written as nine rows
// of digits. Deals draw from a list of given numbers, so each case says which draw gives which
// piece and in what order the draws are asked for.
#include "round/RoundState.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "tests/board/BoardText.h"

namespace {

using namespace Modules::Round::Scripts;
using Modules::BlockGame::Scripts::BlockShape;
using Modules::BlockGame::Scripts::BoardBits;

// Sends intents straight to RoundState and checks both the Answer and the state of the round
// afterwards. Prepared and Pieces build a round from text rows and a list of shapes, Draws
// supplies the numbers a deal or a revival asks for, and Places turns the tray into text that can
// be compared. An intent that cannot be carried out gives its reason in refused and its Answer
// tests false. The end of a round has a fixed order: the round must be over, EndRound makes the
// offer, and only then does Revive succeed.
static_assert(std::is_trivially_copyable_v<RoundState>, "a search copies rounds by the thousand");

/// Answers each Range with the next given number and records the ranges asked for.
struct Draws {
    explicit Draws(std::vector<int> given = {}) : values(std::move(given)) {}
    std::vector<int> values;
    std::vector<std::pair<int, int>> asked;
    // Index of the next number to hand out. It stops at the end of values, while asked goes on
    // growing with every call.
    std::size_t next = 0;
    int Range(int min, int maxExclusive) {
        asked.emplace_back(min, maxExclusive);
        EXPECT_LT(next, values.size()) << "more draws than given";
        // When the list has run out the check above has already failed the test, and min is
        // returned so that the caller still gets a value inside its range and can finish.
        const int v = next < values.size() ? values[next++] : min;
        EXPECT_TRUE(v >= min && v < maxExclusive) << v << " outside " << min << ".." << maxExclusive;
        return v;
    }
};

constexpr std::array<std::string_view, 9> EMPTY = {"000000000", "000000000", "000000000",
                                                   "000000000", "000000000", "000000000",
                                                   "000000000", "000000000", "000000000"};
// Every empty cell alone in its row, column and anti-diagonal pairs only: no straight piece or
// square fits in any turn, a single cell or a diagonal pair turned 90 does.
constexpr std::array<std::string_view, 9> STUCK = {"011011011", "110110110", "101101101",
                                                   "011011011", "110110110", "101101101",
                                                   "011011011", "110110110", "101101101"};

// Builds a tray from pairs of shape and dealt rotation, with no turns made and places numbered
// from 0 in list order. A list of two therefore leaves place 2 empty, which the refusal tests rely
// on.
RoundState::Pieces Pieces(std::initializer_list<std::pair<int, int>> shapes) {
    RoundState::Pieces pieces;
    int place = 0;
    for (auto [shape, degrees] : shapes) pieces.push_back({shape, degrees, 0, place++});
    return pieces;
}

// The answer of SetUp is dropped here, so a test that needs to know whether the prepared round has
// a move left calls SetUp itself or asks Over.
RoundState Prepared(const std::array<std::string_view, 9>& rows,
                    std::initializer_list<std::pair<int, int>> shapes, int props = 3) {
    RoundState round;
    round.SetUp(BoardText::Rows(rows), Pieces(shapes), props);
    return round;
}

// Writes each piece as name, current rotation and place, such as "SHAPE_2_1:90@1 " with a closing
// space. The order is that of the tray and not of the places, so a comparison also fixes where a
// returned or dealt piece is put.
std::string Places(const RoundState& round) {
    std::string text;
    for (const TrayPiece& p : round.Tray())
        text += std::string(BlockShape::Name(p.shape)) + ":" + std::to_string(p.Rotation()) + "@" +
                (p.place == SAVE_BOX ? std::string("box") : std::to_string(p.place)) + " ";
    return text;
}

TEST(RoundDeal, DrawsAShapeThenARotationForEachPlaceInTurn) {
    struct Case {
        const char* name;
        int filled;  // cells of the board filled before the deal
        // Numbers come in pairs, shape first and then rotation. Each hundred rotation numbers
        // stand for one quarter turn: 1 gives 0 degrees, 101 gives 90, 201 gives 180, and 301 to
        // 400 give 270.
        std::vector<int> draws;
        std::string pieces;
        int shapeRangeEnd;  // the shape draw's exclusive end: 18 uniform, 1601 weighted
    };
    const Case cases[] = {
        {"empty board, uniform draw",
         0,
         {0, 1, 17, 101, 5, 400},
         "SHAPE_1_1:0@0 SHAPE_5_5:90@1 SHAPE_3_3:270@2 ",
         18},
        {"48 cells are not crowded",
         48,
         {7, 201, 7, 301, 7, 1},
         "SHAPE_4_2:180@0 SHAPE_4_2:270@1 SHAPE_4_2:0@2 ",
         18},
        {"49 cells draw weighted",
         49,
         {1300, 1, 1301, 1, 1600, 1},
         "SHAPE_4_7:0@0 SHAPE_5_1:0@1 SHAPE_5_5:0@2 ",
         1601},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardGrid board{};
        // Three cells of every row, column and square stay open, however many are filled.
        for (int i = 0, n = 0; i < 81 && n < c.filled; ++i)
            if ((i % 9 + i / 9) % 3 != 0) board[i / 9][i % 9] = 1, ++n;
        ASSERT_EQ(Modules::BlockGame::Scripts::BlockGame::CheckBoardAndEliminate(board).LineCount(), 0u);
        RoundState round;
        // The tray is set up empty because Deal refuses to run beside free pieces.
        round.SetUp(board, {}, 3);
        Draws draws{c.draws};
        ASSERT_TRUE(round.Deal(draws));
        EXPECT_EQ(Places(round), c.pieces);
        // Two draws for each of three places. This has to be an ASSERT, since the loop below
        // indexes asked up to 5.
        ASSERT_EQ(draws.asked.size(), 6u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(draws.asked[2 * k].second, c.shapeRangeEnd) << "shape draw of place " << k;
            EXPECT_EQ(draws.asked[2 * k + 1], std::make_pair(1, 401)) << "rotation draw of place " << k;
        }
    }
}

TEST(RoundDeal, ALastDropThatClearsStillCountsItsCellsAsCrowding) {
    // Rows 0 and 1 wait for their last cell; 34 more cells keep every other line open. The drop
    // fills both rows: 52 cells, 18 of them cleared at once, and the deal still draws weighted.
    BoardGrid board = BoardText::Rows({"111111110", "111111110", "000000000", "000000000", "000000000",
                                       "000000000", "000000000", "000000000", "000000000"});
    // Rows 2 to 7 have six candidate cells each, 36 in all, and the first two are passed over,
    // which leaves 34. With the 16 cells of rows 0 and 1 that makes the 50 checked below.
    for (int y = 2, skipped = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x)
            if ((x + y) % 3 != 0 && skipped++ >= 2) board[y][x] = 1;
    RoundState round;
    round.SetUp(board, Pieces({{BlockShape::SHAPE_2_1, 0}}), 3);
    ASSERT_EQ(round.FilledCells(), 50);
    // The arguments are the tray place, x, y and the props in hand. Unturned, SHAPE_2_1 covers (8,
    // 0) and (8, 1), so the board holds 50 + 2 = 52 cells for a moment and 34 after the clear.
    // Taken by itself, 34 is below the 49 at which a deal turns weighted, so the deal must go by
    // the count before the clear.
    const Answer dropped = round.Place(0, 8, 0, 3);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped.clearedCells, 18);
    EXPECT_TRUE(dropped.trayEmptied);
    EXPECT_EQ(round.FilledCells(), 34);
    // A draw of 1 lies inside both the uniform and the weighted shape range, so the deal succeeds
    // either way and only the recorded range tells which one was used.
    Draws draws{{1, 1, 1, 1, 1, 1}};
    ASSERT_TRUE(round.Deal(draws));
    EXPECT_EQ(draws.asked[0], std::make_pair(1, 1601));
}

TEST(RoundDeal, TheGuideDealsItsStepAndLaysItsBoardWhateverTheDraws) {
    const struct {
        int step;
        std::string pieces;
        int laid;
    } cases[] = {{0, "SHAPE_1_1:0@0 SHAPE_1_1:0@1 SHAPE_1_1:0@2 ", 8},
                 {1, "SHAPE_1_1:0@0 SHAPE_5_2:0@1 SHAPE_1_1:0@2 ", 4},
                 {2, "SHAPE_1_1:0@0 SHAPE_5_3:0@1 SHAPE_1_1:0@2 ", 27}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        RoundState round(c.step);
        // A rotation draw of 300 would mean 180 degrees in an ordinary deal, so the rotation of 0
        // expected for each piece shows that the draws had no effect.
        Draws draws{{9, 300, 9, 300, 9, 300}};
        ASSERT_TRUE(round.Deal(draws));
        EXPECT_EQ(draws.asked.size(), 6u) << "the draws are made and then overridden";
        EXPECT_EQ(Places(round), c.pieces);
        // SetUp is never called here: these cells were laid by Deal itself, according to the step
        // given to the constructor.
        EXPECT_EQ(round.FilledCells(), c.laid);
        // Only the middle piece, only on the step's cell.
        const auto target = RoundState::GUIDE_TARGETS[static_cast<std::size_t>(c.step)];
        EXPECT_EQ(round.Place(0, 0, 0, 3).refused, Refusal::GUIDE);
        EXPECT_EQ(round.Place(1, 0, 0, 3).refused, Refusal::GUIDE);
        // The guide offers none of the helps.
        EXPECT_EQ(round.SetRotateMode(true, 3).refused, Refusal::GUIDE);
        EXPECT_EQ(round.Turn(1).refused, Refusal::GUIDE);
        EXPECT_EQ(round.StoreInBox(1).refused, Refusal::GUIDE);
        EXPECT_EQ(round.TakeBack().refused, Refusal::GUIDE);
        const Answer drop = round.Place(1, target[0], target[1], 3);
        ASSERT_TRUE(drop);
        EXPECT_GT(drop.cleared.LineCount(), 0u) << "every step's drop clears";
        // The answer still reports what the drop would be worth, while the total of the round
        // stays at 0, so the two must not be taken for the same number.
        EXPECT_GT(drop.score.score, 0);
        EXPECT_EQ(round.Score(), 0) << "the guide counts no score";
        EXPECT_FALSE(round.Undo());
    }
}

TEST(RoundPlace, WritesClearsAndScoresTheDrop) {
    struct Case {
        const char* name;
        std::array<std::string_view, 9> board;
        int shape, degrees, x, y;
        std::size_t lines;
        int clearedCells, score, streak, filledAfter;
    };
    const Case cases[] = {
        {"nothing cleared", EMPTY, BlockShape::SHAPE_4_2, 0, 0, 0, 0, 0, 40, 0, 4},
        {"a row",
         {"111111000", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000",
          "000000000", "000000000"},
         BlockShape::SHAPE_3_1,
         270,
         6,
         0,
         1,
         9,
         129,
         1,
         0},
        {"a row and a column crossing",
         {"000010000", "000010000", "000010000", "000000000", "111101111", "000010000", "000010000",
          "000010000", "000010000"},
         BlockShape::SHAPE_2_1,
         0,
         4,
         3,
         2,
         17,
         224,
         1,
         0},
        {"row, column and their square at once",
         {"000010000", "000010000", "000010000", "000111000", "111101111", "000111000", "000010000",
          "000010000", "000010000"},
         BlockShape::SHAPE_1_1,
         0,
         4,
         4,
         3,
         21,
         283,
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spare single cell keeps the tray from emptying and leaves the round a move, so
        // whether an undo is offered depends on the clear alone.
        RoundState round = Prepared(c.board, {{c.shape, c.degrees}, {BlockShape::SHAPE_1_1, 0}});
        const Answer drop = round.Place(0, c.x, c.y, 3);
        ASSERT_TRUE(drop);
        EXPECT_EQ(drop.cleared.LineCount(), c.lines);
        EXPECT_EQ(drop.clearedCells, c.clearedCells);
        EXPECT_EQ(drop.score.score, c.score);
        EXPECT_EQ(drop.scoreGained, c.score);
        EXPECT_EQ(round.Score(), c.score);
        EXPECT_EQ(round.Streak(), c.streak);
        EXPECT_EQ(round.FilledCells(), c.filledAfter) << BoardText::Text(round.Board());
        // The answer lists every cell the piece was laid on, including those that the same drop
        // cleared again.
        EXPECT_EQ(drop.cells.size(), BlockShape::CreatePositions(c.shape).size());
        EXPECT_EQ(round.At(0), nullptr) << "the piece left the tray";
        // Only a drop that cleared nothing can be taken back.
        EXPECT_EQ(round.Undo().has_value(), c.lines == 0);
    }
}

TEST(RoundIntents, RefuseWithoutChangingTheRound) {
    struct Case {
        const char* name;
        Refusal why;
        // Brings the round to where the refused intent is sent, then sends it.
        Answer (*send)(RoundState&);
    };
    const Case cases[] = {
        {"a cell taken", Refusal::CELL_TAKEN, [](RoundState& r) { return r.Place(0, 0, 0, 3); }},
        {"off the board", Refusal::CELL_TAKEN, [](RoundState& r) { return r.Place(0, 8, 8, 3); }},
        {"an empty place", Refusal::NO_PIECE, [](RoundState& r) { return r.Place(2, 4, 4, 3); }},
        {"an empty save box", Refusal::NO_PIECE, [](RoundState& r) { return r.Place(SAVE_BOX, 4, 4, 3); }},
        {"undo with no drop", Refusal::NOTHING_TO_UNDO, [](RoundState& r) { return r.TakeBack(); }},
        {"undo twice", Refusal::NOTHING_TO_UNDO,
         [](RoundState& r) {
             // A single cell in the open middle clears nothing, so the drop leaves an undo offer.
             // The first TakeBack uses it up, and the second is the one under test.
             r.Place(1, 4, 4, 3);
             r.TakeBack();
             return r.TakeBack();
         }},
        {"undo after it was withdrawn", Refusal::NOTHING_TO_UNDO,
         [](RoundState& r) {
             r.Place(1, 4, 4, 3);
             // The early return keeps a failed withdrawal from passing unnoticed, as the refusal
             // of TakeBack would otherwise look the same.
             if (!r.WithdrawUndo()) return Answer{};
             return r.TakeBack();
         }},
        {"withdrawing no offer", Refusal::NOTHING_TO_UNDO, [](RoundState& r) { return r.WithdrawUndo(); }},
        {"a turn outside rotate mode", Refusal::NOT_IN_ROTATE_MODE, [](RoundState& r) { return r.Turn(0); }},
        {"rotate mode without props", Refusal::NO_PROPS,
         [](RoundState& r) { return r.SetRotateMode(true, 0); }},
        {"a held piece into the box", Refusal::ALREADY_IN_BOX,
         [](RoundState& r) {
             r.StoreInBox(0);
             return r.StoreInBox(SAVE_BOX);
         }},
        {"a deal beside pieces", Refusal::TRAY_NOT_EMPTY,
         [](RoundState& r) {
             // With no numbers given, a draw made before the refusal would fail the test inside
             // Range.
             Draws none;
             return r.Deal(none);
         }},
        {"a revival before the end", Refusal::NOT_OVER,
         [](RoundState& r) {
             Draws none;
             return r.Revive(none);
         }},
        {"the end before the end", Refusal::NOT_OVER, [](RoundState& r) { return r.EndRound(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The one filled cell at (0, 0) is what the first case runs into. Place 2 is empty because
        // only two pieces are given, and from (8, 8) the four-cell piece would leave the board,
        // which is refused with the same reason as a taken cell.
        RoundState round = Prepared({"100000000", "000000000", "000000000", "000000000", "000000000",
                                     "000000000", "000000000", "000000000", "000000000"},
                                    {{BlockShape::SHAPE_4_2, 0}, {BlockShape::SHAPE_1_1, 0}});
        const Answer answer = c.send(round);
        EXPECT_EQ(answer.refused, c.why);
        EXPECT_FALSE(answer);
    }
}

TEST(RoundIntents, ARefusalLeavesEveryPartAsItWas) {
    RoundState round = Prepared({"100000000", "000000000", "000000000", "000000000", "000000000", "000000000",
                                 "000000000", "000000000", "000000000"},
                                {{BlockShape::SHAPE_4_2, 0}, {BlockShape::SHAPE_1_1, 0}});
    // This drop gives the round a score, an undo offer and a gap in the tray, so that a refusal
    // which disturbed one of them would be seen.
    ASSERT_TRUE(round.Place(1, 4, 4, 3));
    const RoundState before = round;
    Draws none;
    Answer (*const refused[])(RoundState&, Draws&) = {
        [](RoundState& r, Draws&) { return r.Place(0, 0, 0, 3); },
        [](RoundState& r, Draws&) { return r.Place(2, 1, 1, 3); },
        [](RoundState& r, Draws&) { return r.Turn(0); },
        [](RoundState& r, Draws& d) { return r.Deal(d); },
        [](RoundState& r, Draws&) { return r.EndRound(); },
        [](RoundState& r, Draws&) { return r.StoreInBox(2); },
    };
    // All the intents go to the same round in turn, and each is compared with the copy taken
    // before the first, so a change cannot be hidden by a fresh setup.
    for (auto* send : refused) {
        EXPECT_FALSE(send(round, none));
        EXPECT_EQ(BoardText::Text(round.Board()), BoardText::Text(before.Board()));
        EXPECT_EQ(Places(round), Places(before));
        EXPECT_EQ(round.Undo(), before.Undo());
        EXPECT_EQ(round.Score(), before.Score());
        EXPECT_EQ(round.Streak(), before.Streak());
        EXPECT_EQ(round.Over(), before.Over());
    }
    EXPECT_TRUE(none.asked.empty()) << "a refused deal draws nothing";
}

TEST(RoundUndo, TakesBackADropThatClearedNothingAndOnlyThat) {
    RoundState round =
        Prepared({"111111110", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000",
                  "000000000", "000000000"},
                 {{BlockShape::SHAPE_1_1, 0}, {BlockShape::SHAPE_2_1, 0}, {BlockShape::SHAPE_3_1, 0}});
    ASSERT_TRUE(round.Place(0, 8, 0, 3));  // clears row 0
    EXPECT_EQ(round.Streak(), 1);
    EXPECT_FALSE(round.Undo()) << "a clearing drop is not offered";
    EXPECT_EQ(round.TakeBack().refused, Refusal::NOTHING_TO_UNDO);

    const std::int64_t scoreBefore = round.Score();
    const Answer drop = round.Place(1, 2, 3, 3);
    ASSERT_TRUE(drop);
    ASSERT_TRUE(round.Undo());
    // The offer holds the piece as it lay in the tray (shape, dealt rotation, turns, place)
    // followed by the x and y of the drop, which is enough to take its cells off and return it to
    // place 1.
    EXPECT_EQ(*round.Undo(), (UndoOffer{{BlockShape::SHAPE_2_1, 0, 0, 1}, 2, 3}));
    const Answer undone = round.TakeBack();
    ASSERT_TRUE(undone);
    // Two cells at 10 points each are taken back, and the points of the earlier clearing drop
    // stay.
    EXPECT_EQ(undone.scoreGained, -20);
    EXPECT_EQ(round.Score(), scoreBefore);
    // The streak was 1 after the clear and fell to 0 with the drop that cleared nothing. TakeBack
    // restores the score but not this.
    EXPECT_EQ(round.Streak(), 0) << "the streak is not brought back";
    EXPECT_EQ(round.FilledCells(), 0);
    ASSERT_NE(round.At(1), nullptr);
    EXPECT_EQ(round.At(1)->shape, BlockShape::SHAPE_2_1);
    // Pieces are found by their place and not by their index, since an undo changes the order of
    // the tray.
    EXPECT_EQ(Places(round), "SHAPE_3_1:0@2 SHAPE_2_1:0@1 ") << "the undone piece comes last";
    EXPECT_FALSE(round.Undo());
}

TEST(RoundSaveBox, StoresSwapsAndRefillsTheTray) {
    RoundState round =
        Prepared(EMPTY, {{BlockShape::SHAPE_1_1, 0}, {BlockShape::SHAPE_2_1, 0}, {BlockShape::SHAPE_3_1, 0}});
    Answer stored = round.StoreInBox(0);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored.swapped);
    EXPECT_EQ(round.Held()->shape, BlockShape::SHAPE_1_1);
    // A piece dropped on the held one swaps them: the held one takes its place.
    stored = round.StoreInBox(2);
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored.swapped);
    EXPECT_EQ(stored.swapped->shape, BlockShape::SHAPE_1_1);
    // The swapped piece takes over the place number of the piece that pushed it out, so no place
    // is left empty and no deal is due.
    EXPECT_EQ(stored.swapped->place, 2);
    EXPECT_EQ(round.Held()->shape, BlockShape::SHAPE_3_1);
    EXPECT_FALSE(stored.trayEmptied);
    // The held piece is played from the box; undo sends it back there.
    ASSERT_TRUE(round.Place(SAVE_BOX, 4, 4, 3));
    EXPECT_EQ(round.Held(), nullptr);
    ASSERT_TRUE(round.TakeBack());
    ASSERT_NE(round.Held(), nullptr);
    EXPECT_EQ(round.Held()->shape, BlockShape::SHAPE_3_1);
    // An undo that would go back into a box taken since is withdrawn.
    ASSERT_TRUE(round.Place(SAVE_BOX, 4, 4, 3));
    ASSERT_TRUE(round.Undo());
    stored = round.StoreInBox(1);
    EXPECT_TRUE(stored.undoWithdrawn);
    EXPECT_FALSE(round.Undo());
    // The last free piece dropped: a deal fills the places around the held piece.
    const Answer last = round.Place(2, 0, 0, 3);
    ASSERT_TRUE(last);
    // Only places 0 to 2 count towards an empty tray. SHAPE_2_1 still waits in the box, and yet a
    // deal is due.
    EXPECT_TRUE(last.trayEmptied);
    Draws draws{{0, 1, 0, 1, 0, 1}};
    ASSERT_TRUE(round.Deal(draws));
    EXPECT_EQ(Places(round), "SHAPE_2_1:0@box SHAPE_1_1:0@0 SHAPE_1_1:0@1 SHAPE_1_1:0@2 ");
    // Putting the last free piece into the box asks for a deal too.
    RoundState lone = Prepared(EMPTY, {{BlockShape::SHAPE_5_1, 0}});
    EXPECT_TRUE(lone.StoreInBox(0).trayEmptied);
}

TEST(RoundRotation, TurnsAreFreeInTheTrayAndCostAPropOnTheBoard) {
    RoundState round = Prepared(
        EMPTY, {{BlockShape::SHAPE_2_1, 0}, {BlockShape::SHAPE_3_1, 0}, {BlockShape::SHAPE_4_1, 90}});
    ASSERT_TRUE(round.SetRotateMode(true, 2));
    ASSERT_TRUE(round.Turn(0));
    EXPECT_EQ(round.At(0)->Rotation(), 90);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(round.Turn(1));
    EXPECT_EQ(round.At(1)->turns, 0) << "four turns are none";
    ASSERT_TRUE(round.Turn(2));
    // Turns are added to the dealt rotation: 90 degrees and one turn give 180, while the dealt 90
    // is kept for turning back.
    EXPECT_EQ(round.At(2)->Rotation(), 180);

    // Four turns cost nothing.
    Answer drop = round.Place(1, 0, 0, 2);
    ASSERT_TRUE(drop);
    EXPECT_FALSE(drop.propSpent);
    // A turned piece costs one; its undo gives it back with the dealt rotation.
    drop = round.Place(0, 8, 8, 2);
    ASSERT_TRUE(drop);
    EXPECT_TRUE(drop.propSpent);
    EXPECT_FALSE(drop.rotateModeEnded);
    EXPECT_EQ(round.RotatePropsSpent(), 1);
    const Answer undone = round.TakeBack();
    EXPECT_TRUE(undone.propReturned);
    EXPECT_EQ(round.At(0)->turns, 0);
    EXPECT_EQ(round.RotatePropsSpent(), 0);
    // The last prop spent ends rotate mode: the other turned pieces go back, nothing refunded.
    ASSERT_TRUE(round.Turn(0));
    drop = round.Place(0, 8, 8, 1);
    EXPECT_TRUE(drop.propSpent);
    EXPECT_TRUE(drop.rotateModeEnded);
    EXPECT_FALSE(round.RotateMode());
    EXPECT_EQ(round.At(2)->turns, 0);
    // Switching off by hand also turns back for free.
    ASSERT_TRUE(round.SetRotateMode(true, 1));
    ASSERT_TRUE(round.Turn(2));
    ASSERT_TRUE(round.SetRotateMode(false, 1));
    // The piece is back at the 90 degrees it was dealt with, not at 0.
    EXPECT_EQ(round.At(2)->Rotation(), 90);
}

TEST(RoundEnd, TheMoveTestCountsTheBoxTheTurnsAndALonePiece) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int, int>> pieces;
        int props;
        bool storeFirst;  // the first piece waits in the save box
        // fits means that some piece can be laid down as it lies. needRotate means that only a
        // turn paid for with a prop keeps the round going, so it needs at least one prop. over is
        // true when neither of these nor the free save box helps.
        bool over, needRotate, fits;
    };
    // The box is free in the first case too, but storing one of two stuck pieces leaves the other
    // still stuck. A lone piece differs, as storing it empties the tray and brings a deal.
    const Case cases[] = {
        {"two pieces that fit nowhere",
         {{BlockShape::SHAPE_5_1, 0}, {BlockShape::SHAPE_4_2, 0}},
         3,
         false,
         true,
         false,
         false},
        {"a lone stuck piece may go to the box", {{BlockShape::SHAPE_5_1, 0}}, 0, false, false, false, false},
        {"a lone stuck piece beside a held one",
         {{BlockShape::SHAPE_5_1, 0}, {BlockShape::SHAPE_4_2, 0}},
         0,
         true,
         true,
         false,
         false},
        {"a held piece that fits is a move",
         {{BlockShape::SHAPE_1_1, 0}, {BlockShape::SHAPE_4_2, 0}},
         0,
         true,
         false,
         false,
         true},
        {"a turn that fits, with a prop",
         {{BlockShape::SHAPE_2_2, 0}, {BlockShape::SHAPE_4_2, 0}},
         1,
         false,
         false,
         true,
         false},
        {"the same turn without props",
         {{BlockShape::SHAPE_2_2, 0}, {BlockShape::SHAPE_4_2, 0}},
         0,
         false,
         true,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoundState round;
        round.SetUp(BoardText::Rows(STUCK), Pieces(c.pieces), 0);
        if (c.storeFirst) {
            // Stored before the board fills: the round was still on then.
            RoundState open = Prepared(EMPTY, c.pieces);
            ASSERT_TRUE(open.StoreInBox(0));
            // Restore puts the tray with its held piece straight onto the stuck board.
            round =
                RoundState::Restore(BoardText::Rows(STUCK), open.Tray(), std::nullopt, 0, 0, false, false);
        }
        // The props passed here decide the answer, whatever number SetUp was given.
        const FitReport fit = round.Fit(c.props);
        EXPECT_EQ(fit.over, c.over);
        EXPECT_EQ(fit.needRotate, c.needRotate);
        EXPECT_EQ(fit.fits != 0, c.fits);
    }
}

TEST(RoundEnd, TheFirstEndOffersTheRevivalAndTheSecondDoesNot) {
    RoundState round =
        Prepared({"011011011", "110110110", "101101101", "011011011", "110110110", "101101101", "011011011",
                  "110110110", "101101100"},
                 {{BlockShape::SHAPE_1_1, 0}, {BlockShape::SHAPE_5_1, 0}, {BlockShape::SHAPE_4_2, 0}});
    ASSERT_FALSE(round.Over());
    // The single cell fills the one cell that stood apart; nothing else fits anywhere.
    ASSERT_TRUE(round.Place(0, 8, 8, 0));
    EXPECT_TRUE(round.Over()) << BoardText::Text(round.Board());
    EXPECT_FALSE(round.Undo()) << "the end withdraws the undo offer";
    EXPECT_EQ(round.Place(1, 0, 0, 0).refused, Refusal::ROUND_OVER);
    Draws none;
    // Being over is not enough. The offer is made by EndRound, and until then Revive refuses with
    // the same reason as after a revival already used.
    EXPECT_EQ(round.Revive(none).refused, Refusal::REVIVAL_SPENT) << "before its end is shown";

    Answer end = round.EndRound();
    ASSERT_TRUE(end);
    EXPECT_TRUE(end.revivalOffered);
    // A revival asks for one number: 1 empties columns 4 to 8, and 0 empties rows 4 to 8.
    Draws columns{{1}};
    const Answer revived = round.Revive(columns);
    ASSERT_TRUE(revived);
    EXPECT_EQ(revived.half, 1);
    EXPECT_FALSE(round.Over());
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool emptied = (revived.emptied & BoardBits::Bit(x, y)) != 0;
            // The mask holds only the cells that were filled before the revival, so a cell of the
            // half that was already open is not reported as emptied.
            EXPECT_EQ(emptied, x >= 4 && BoardText::Rows(STUCK)[y][x] == 1) << x << "," << y;
            if (x >= 4) {
                EXPECT_EQ(round.Board()[y][x], 0);
            }
        }
    EXPECT_EQ(round.Tray().size(), 2u) << "the tray is untouched";
    EXPECT_EQ(round.Revive(columns).refused, Refusal::NOT_OVER);

    // Stuck again: this end offers nothing, and no second revival.
    RoundState::Pieces stuck = Pieces({{BlockShape::SHAPE_5_1, 0}, {BlockShape::SHAPE_4_2, 0}});
    // SetUp gives the same round a new board and tray but does not give the revival back, which is
    // what the rest of this test depends on.
    ASSERT_TRUE(round.SetUp(BoardText::Rows(STUCK), stuck, 0).noMoveLeft);
    end = round.EndRound();
    ASSERT_TRUE(end);
    EXPECT_FALSE(end.revivalOffered);
    // A number is at hand this time, so the refusal can only come from the spent revival.
    Draws rows{{0}};
    EXPECT_EQ(round.Revive(rows).refused, Refusal::REVIVAL_SPENT);
    EXPECT_TRUE(round.RevivalSpent());
}

TEST(RoundEnd, ARevivalOfRowsEmptiesTheLowerHalf) {
    RoundState round;
    round.SetUp(BoardText::Rows(STUCK), Pieces({{BlockShape::SHAPE_5_1, 0}, {BlockShape::SHAPE_4_2, 0}}), 0);
    // SetUp on the stuck board is already over, so EndRound is accepted without a drop and opens
    // the offer that Revive needs.
    ASSERT_TRUE(round.EndRound());
    Draws rows{{0}};
    const Answer revived = round.Revive(rows);
    ASSERT_TRUE(revived);
    EXPECT_EQ(revived.half, 0);
    // Rows 0 to 3 keep the STUCK pattern and rows 4 to 8 are empty. The two string literals join
    // in the middle of the ninth row.
    EXPECT_EQ(BoardText::Text(round.Board()),
              "011011011\n110110110\n101101101\n011011011\n000000000\n000000000\n000000000\n000000000\n000000"
              "000\n");
}

}  // namespace
