// The kept round's text: a round written and read back is the same round, and every kind of
// damage (not JSON, another version, a board or tray that does not add up, values of the wrong
// kind or range) is refused with the reason, never half read.
#include "play/RoundKeeper.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "board/BlockGame.h"
#include "board/BlockShape.h"

namespace {

using Json = nlohmann::ordered_json;
using Modules::BlockGame::Scripts::BlockShape;

// Builds the valid round that the tests below start from. Board, tray and undo piece must agree
// with each other, since Decode checks them together and a damaged case should fail for its own
// fault alone.
RoundKeeper::Round SomeRound() {
    RoundKeeper::Round round;
    // Marks the cells of the undo piece with the same shape, position and rotation as round.undo
    // below, because Decode refuses an undo piece that does not lie on the board.
    for (const auto& cell :
         Modules::BlockGame::Scripts::BlockGame::CreateCoverPositions(4, 4, BlockShape::SHAPE_3_3, 0))
        round.board[cell.y][cell.x] = 1;  // where the undo piece lies
    // A placed cell apart from the undo piece. The case with an undo piece at x 8, y 0 relies on
    // it: that piece does lie on the board, so the refusal can only come from its taken place.
    round.board[0][8] = 1;
    // The members run shape, rotation, turns, place. Place 0 and the save box are taken, which
    // leaves place 1 free for the undo piece to go back to.
    round.tray = {{BlockShape::SHAPE_5_3, 90, 1, 0}, {BlockShape::SHAPE_1_1, 0, 0, RoundKeeper::SAVE_BOX}};
    round.undo = RoundKeeper::Undo{{BlockShape::SHAPE_3_3, 0, 0, 1}, 4, 4};
    round.score = 1280;
    round.streak = 2;
    round.revivalUsed = true;
    round.rotateMode = true;
    round.roundDate = "3-8";
    round.startTime = 1772927400;
    round.dayTotalAtStart = 5000;
    return round;
}

// The text of SomeRound with one member changed (or removed, for a null value).
std::string With(const std::string& member, const Json& value) {
    Json text = RoundKeeper::Encode(SomeRound());
    // For "undo" a null is stored as a value; for the other members it means the member is
    // missing.
    if (value.is_null() && member != "undo")
        text.erase(member);
    else
        text[member] = value;
    return text.dump();
}

TEST(RoundKeeper, ARoundReadsBackAsItWasWritten) {
    const RoundKeeper::Round fitted = SomeRound();
    const auto decoded = RoundKeeper::Decode(RoundKeeper::Encode(fitted).dump());
    // The message is evaluated only when the assertion fails, so std::get does not ask for the
    // text of a round that decoded well.
    ASSERT_TRUE(std::holds_alternative<RoundKeeper::Round>(decoded)) << std::get<std::string>(decoded);
    const auto& back = std::get<RoundKeeper::Round>(decoded);
    EXPECT_EQ(back.board, fitted.board);
    ASSERT_EQ(back.tray.size(), 2u);
    EXPECT_EQ(back.tray[0].shape, BlockShape::SHAPE_5_3);
    EXPECT_EQ(back.tray[0].rotation, 90);
    EXPECT_EQ(back.tray[0].turns, 1);
    EXPECT_EQ(back.tray[1].place, RoundKeeper::SAVE_BOX);
    ASSERT_TRUE(back.undo);
    EXPECT_EQ(back.undo->piece.place, 1);
    EXPECT_EQ(back.score, 1280);
    EXPECT_EQ(back.streak, 2);
    EXPECT_TRUE(back.revivalUsed);
    EXPECT_TRUE(back.rotateMode);
    EXPECT_EQ(back.roundDate, "3-8");
    EXPECT_EQ(back.dayTotalAtStart, 5000);

    // A kept guide step needs no board or tray beside it. Step 2 is accepted here, and 3 is
    // refused among the damaged cases.
    const auto guide = RoundKeeper::Decode(R"({"version":1,"guide_step":2})");
    ASSERT_TRUE(std::holds_alternative<RoundKeeper::Round>(guide));
    EXPECT_EQ(std::get<RoundKeeper::Round>(guide).guideStep, 2);
}

TEST(RoundKeeper, DamagedKeptRoundsAreRefusedWithTheReason) {
    const Json board = RoundKeeper::Encode(SomeRound())["board"];
    Json fullRow = board;
    fullRow[8] = "111111111";
    Json badCell = board;
    badCell[0] = "000000002";
    // A valid piece that the tray cases spoil in one member. It stands in place 2, clear of place
    // 1, which the undo piece of SomeRound needs.
    const Json piece = {{"shape", "SHAPE_1_1"}, {"rotation", 0}, {"turns", 0}, {"place", 2}};
    // The changed piece becomes the whole tray, so moving it to the save box leaves no piece in
    // the tray, which is a refusal of its own.
    auto tray = [&](const Json& changes) {
        Json one = piece;
        for (const auto& [k, v] : changes.items()) one[k] = v;
        return With("tray", Json::array({one}));
    };
    // Near misses tell the checks apart: rotation 45 is in range but no quarter turn, while 360 is
    // a multiple of 90 yet out of range. The score 18446744073709551615 is an integer too large
    // for a signed 64-bit value, and must be refused rather than wrap round to -1.
    const struct {
        std::string text;
        std::string why;
    } cases[] = {
        {"", "not a JSON object"},
        {"{\"version\":1,\"board\":[", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {With("version", 2), "of version 2, not 1"},
        {With("version", "1"), "of version \"1\""},
        {With("version", nullptr), "of version none"},
        {With("board", badCell), "each 0 or 1"},
        {With("board", Json::array({"000000000"})), "nine rows"},
        {With("board", fullRow), "a full line"},
        {With("board", nullptr), "nine rows"},
        {With("tray", Json::array()), "one to four pieces"},
        {With("tray", "abc"), "one to four pieces"},
        {tray({{"shape", "SHAPE_7_7"}}), "a shape that does not exist"},
        {tray({{"shape", 3}}), "a shape that does not exist"},
        {tray({{"rotation", 45}}), "not a quarter turn"},
        {tray({{"rotation", 360}}), "\"rotation\" is out of range"},
        {tray({{"turns", 4}}), "\"turns\" is out of range"},
        {tray({{"turns", 1.5}}), "\"turns\" is not an integer"},
        {tray({{"place", 3}}), "\"place\" is out of range"},
        {tray({{"place", "savebox"}}), "no piece is left in the tray"},
        {With("tray", Json::array({piece, piece})), "two pieces share one place"},
        {With("undo",
              {{"shape", "SHAPE_1_1"}, {"rotation", 0}, {"turns", 0}, {"place", 1}, {"x", 0}, {"y", 0}}),
         "does not lie on the board"},
        {With("undo",
              {{"shape", "SHAPE_1_1"}, {"rotation", 0}, {"turns", 0}, {"place", 0}, {"x", 8}, {"y", 0}}),
         "no free place to go back to"},
        {With("undo", "yes"), "a piece is not an object"},
        {With("score", -1), "\"score\" is out of range"},
        {With("score", "1280"), "\"score\" is not an integer"},
        {With("score", 18446744073709551615ull), "\"score\" is out of range"},
        {With("streak", nullptr), "\"streak\" is not an integer"},
        {With("revival_used", 1), "\"revival_used\" is not true or false"},
        {With("rotate_mode", nullptr), "\"rotate_mode\" is not true or false"},
        {With("round_date", 38), "\"round_date\" is not a text"},
        {With("day_total_at_start", -5), "out of range"},
        {R"({"version":1,"guide_step":3})", "\"guide_step\" is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto decoded = RoundKeeper::Decode(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(decoded));
        EXPECT_NE(std::get<std::string>(decoded).find(c.why), std::string::npos)
            << std::get<std::string>(decoded);
    }
}

}  // namespace
