// Rotate mode and the rotate props through the real game binary, headless: a seeded first run
// tells which pieces the tray holds, the board model says where a piece fits in the rotation it
// has after the taps, and a second run with the same seed taps and drops it there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "platform/FilePreferenceStore.h"
#include "tests/support/HeadlessFixture.h"

namespace {

namespace fs = std::filesystem;
using Modules::BlockGame::Scripts::BlockGame;
using Modules::BlockGame::Scripts::BlockShape;

class Rotation : public Testing::HeadlessFixture {
protected:
    Rotation() : HeadlessFixture("cubrik-rotation") {}

    /// A returning player owning `props` rotate props, in a fresh data folder.
    void FreshPlayer(int props) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        ASSERT_TRUE(Testing::StoreReturningPlayer(dir / "data"));
        Platform::FilePreferenceStore store(dir / "data");
        auto archive = nlohmann::ordered_json::parse(store.GetString("CubrikArchive"));
        archive["props"]["init_count"] = props;
        store.SetString("CubrikArchive", archive.dump());
        ASSERT_TRUE(store.Save());
    }
    ::testing::AssertionResult Run(const std::string& script, int props = 3) {
        FreshPlayer(props);
        return RunScript(script);
    }
    /// Runs on the data folder as the last run left it, at another start clock.
    ::testing::AssertionResult RunOn(const std::string& script, const std::string& clock) {
        return RunScript(script, " --clock " + clock);
    }
    static std::string Taps(int k, int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += "tap piece " + std::to_string(k) + "\nwait 0.1\n";
        return s;
    }
    /// The first anchor from the top where the piece fits on an empty board in that rotation.
    static std::string DragTo(int k, const nlohmann::json& piece, int rotation) {
        BlockGame game;
        const int shape = BlockShape::FromName(piece["shape"].get<std::string>());
        for (int i = 0; i < 81; ++i)
            if (game.IsFitBoardInPosition(i % 9, i / 9, shape, rotation))
                return "drag tray " + std::to_string(k) + " to " + std::to_string(i % 9) + " " +
                       std::to_string(i / 9) + "\nwait 0.5\n";
        return "# no place\n";
    }
};

TEST_F(Rotation, ATurnIsPaidOnceWhenThePieceLandsAndFourTapsPayNothing) {
    ASSERT_TRUE(Run(std::string(Testing::START_ROUND) + Dump("dealt.json")));
    const auto dealt = Read("dealt.json")["tray"];
    ASSERT_EQ(dealt.size(), 3u);
    const int rotation = dealt[0]["rotation"];

    // Four taps: back where it was dealt, no turn left to pay for.
    ASSERT_TRUE(Run(std::string(Testing::START_ROUND) + "tap rotate\nwait 0.1\n" + Taps(0, 4) +
                    Dump("four.json") + DragTo(0, dealt[0], rotation) + Dump("four-placed.json")));
    const auto four = Read("four.json");
    EXPECT_EQ(four["rotateMode"], true);
    EXPECT_EQ(four["tray"][0]["rotation"], rotation);
    EXPECT_EQ(four["tray"][0]["turns"], 0);
    const auto fourPlaced = Read("four-placed.json");
    EXPECT_EQ(fourPlaced["tray"].size(), 2u) << "the piece landed";
    EXPECT_EQ(fourPlaced["rotateProps"], 3);

    // One tap: a quarter turn clockwise, paid with one prop when it lands; three taps cost the same.
    for (const int taps : {1, 3}) {
        const int turned = (rotation + 90 * taps) % 360;
        ASSERT_TRUE(Run(std::string(Testing::START_ROUND) + "tap rotate\nwait 0.1\n" + Taps(0, taps) +
                        Dump("turned.json") + DragTo(0, dealt[0], turned) + Dump("placed.json")));
        const auto turnedDump = Read("turned.json");
        EXPECT_EQ(turnedDump["tray"][0]["rotation"], turned) << taps;
        EXPECT_EQ(turnedDump["tray"][0]["turns"], taps);
        EXPECT_EQ(turnedDump["rotateProps"], 3) << "turning in the tray is free";
        const auto placed = Read("placed.json");
        EXPECT_EQ(placed["tray"].size(), 2u) << taps;
        EXPECT_EQ(placed["rotateProps"], 2) << taps;
        EXPECT_EQ(placed["rotateMode"], true) << "props are left";
        EXPECT_EQ(placed["archive"]["props"]["init_count"], 2);
    }
}

TEST_F(Rotation, SwitchingTheModeOffTurnsThePiecesBackFreeOfCharge) {
    ASSERT_TRUE(Run(std::string(Testing::START_ROUND) + Dump("dealt.json")));
    const auto dealt = Read("dealt.json")["tray"];
    ASSERT_TRUE(Run(std::string(Testing::START_ROUND) + "tap rotate\nwait 0.1\n" + Taps(0, 1) + Taps(2, 3) +
                    "tap rotate\nwait 0.1\n" + Dump("off.json")));
    const auto off = Read("off.json");
    EXPECT_EQ(off["rotateMode"], false);
    EXPECT_EQ(off["rotateProps"], 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(off["tray"][k]["rotation"], dealt[k]["rotation"]) << k;
        EXPECT_EQ(off["tray"][k]["turns"], 0) << k;
        EXPECT_EQ(off["tray"][k]["can_rotate"], false) << k;
    }
}

TEST_F(Rotation, SpendingTheLastPropEndsRotateModeAndOpensThePropsWindow) {
    ASSERT_TRUE(Run(std::string(Testing::START_ROUND) + Dump("dealt.json"), 1));
    const auto dealt = Read("dealt.json")["tray"];
    const int turned = (dealt[0]["rotation"].get<int>() + 90) % 360;
    ASSERT_TRUE(Run(std::string(Testing::START_ROUND) + "tap rotate\nwait 0.1\n" + Taps(1, 2) + Taps(0, 1) +
                        DragTo(0, dealt[0], turned) + Dump("spent.json"),
                    1));
    const auto spent = Read("spent.json");
    EXPECT_EQ(spent["rotateProps"], 0);
    EXPECT_EQ(spent["rotateMode"], false);
    ASSERT_EQ(spent["tray"].size(), 2u);
    // The former middle piece lost its two turns, and the mode, at no charge.
    EXPECT_EQ(spent["tray"][0]["shape"], dealt[1]["shape"]);
    EXPECT_EQ(spent["tray"][0]["rotation"], dealt[1]["rotation"]);
    EXPECT_EQ(spent["tray"][0]["turns"], 0);
    EXPECT_EQ(spent["tray"][0]["can_rotate"], false);
    EXPECT_TRUE(WindowOpen(spent, "PropsUIWindow(Clone)")) << spent["windows"].dump();
    ASSERT_TRUE(spent["propsWindow"].is_object());
    EXPECT_EQ(spent["propsWindow"]["state"], "GetFree");
}

TEST_F(Rotation, UndoingATurnedPiecesDropGivesItsPropBack) {
    ASSERT_TRUE(Run(std::string(Testing::START_ROUND) + Dump("dealt.json")));
    const auto dealt = Read("dealt.json")["tray"];
    const int turned = (dealt[0]["rotation"].get<int>() + 180) % 360;
    ASSERT_TRUE(Run(std::string(Testing::START_ROUND) + "tap rotate\nwait 0.1\n" + Taps(0, 2) +
                    DragTo(0, dealt[0], turned) + Dump("placed.json") +
                    "tap Game(Clone)/Root/Btn_Revoke\nwait 0.3\n" + Dump("undone.json")));
    const auto placed = Read("placed.json");
    ASSERT_EQ(placed["tray"].size(), 2u) << "the turned piece landed";
    EXPECT_EQ(placed["rotateProps"], 2);
    const auto undone = Read("undone.json");
    EXPECT_EQ(undone["rotateProps"], 3);
    ASSERT_EQ(undone["tray"].size(), 3u);
    EXPECT_EQ(undone["tray"][0]["shape"], dealt[0]["shape"]);
    EXPECT_EQ(undone["tray"][0]["rotation"], dealt[0]["rotation"]) << "back as it was dealt";
    EXPECT_EQ(undone["tray"][0]["turns"], 0);
    EXPECT_EQ(undone["tray"][0]["can_rotate"], true) << "rotate mode is still on";
}

TEST_F(Rotation, TheRotateButtonIsRefusedWhileThePiecesSlideIn) {
    ASSERT_TRUE(Run("wait 0.5\ntap Main(Clone)/BtnPlay\nwait 0.3\ntap rotate\nwait 1.5\n" +
                    Dump("early.json") + "tap piece 0\nwait 0.1\n" + Dump("tapped.json")));
    const auto early = Read("early.json");
    EXPECT_EQ(early["rotateMode"], false);
    for (const auto& piece : early["tray"]) EXPECT_EQ(piece["can_rotate"], false);
    EXPECT_EQ(Read("tapped.json")["tray"][0]["turns"], 0) << "a tap without the mode turns nothing";
}

TEST_F(Rotation, WithoutPropsTheRotateButtonOpensThePropsWindow) {
    ASSERT_TRUE(Run(std::string(Testing::START_ROUND) + "tap rotate\nwait 0.5\n" + Dump("none.json"), 0));
    const auto none = Read("none.json");
    EXPECT_EQ(none["rotateMode"], false);
    EXPECT_TRUE(WindowOpen(none, "PropsUIWindow(Clone)")) << none["windows"].dump();
}

// The window's day, on the domestic game clock (UTC + 8), one run per visit with the archive
// kept between them: free at 07:50, a countdown from the prop taken, a video that restarts it,
// free again once the hour is over, collected at the daily maximum of 3, free on the next day.
TEST_F(Rotation, ThePropsWindowAcrossAGameClockDay) {
    const std::string open =
        std::string(Testing::START_ROUND) + "tap Game(Clone)/Root/Btn_Rotate/Btn_Props/Btn_Add\nwait 0.5\n";
    const std::string obtain = "tap PropsUIWindow(Clone)/Main/Btn_Obtain\n";
    const std::string close = "tap PropsUIWindow(Clone)/Main/Btn_Close\nwait 0.2\n";
    FreshPlayer(3);
    ASSERT_TRUE(RunOn(open + Dump("first.json") + obtain + Dump("taken.json") + "wait 10\n" +
                          Dump("later.json") + obtain + Dump("video.json") + close,
                      "2026-03-07T23:50:00Z"));
    const auto first = Read("first.json")["propsWindow"];
    EXPECT_EQ(first["state"], "GetFree");
    EXPECT_EQ(first["tick"], nullptr);
    EXPECT_EQ(first["remaining"], nullptr) << "the default label while nothing was taken today";
    EXPECT_EQ(first["attention"], true);
    const auto taken = Read("taken.json");
    EXPECT_EQ(taken["propsWindow"]["state"], "GetNow");
    EXPECT_EQ(taken["propsWindow"]["tick"], "01:00:00");
    EXPECT_EQ(taken["propsWindow"]["remaining"], 2);
    EXPECT_EQ(taken["propsWindow"]["attention"], false);
    EXPECT_EQ(taken["rotateProps"], 4);
    EXPECT_EQ(Read("later.json")["propsWindow"]["tick"], "00:59:50");
    const auto video = Read("video.json");
    EXPECT_EQ(video["propsWindow"]["state"], "GetNow");
    EXPECT_EQ(video["propsWindow"]["tick"], "01:00:00") << "the video restarts the countdown";
    EXPECT_EQ(video["propsWindow"]["remaining"], 1);
    EXPECT_EQ(video["rotateProps"], 5);

    // 08:51: the countdown ran out while the window was closed.
    ASSERT_TRUE(
        RunOn(open + Dump("after.json") + obtain + Dump("all.json") + obtain + Dump("pressed.json") + close,
              "2026-03-08T00:51:00Z"));
    const auto after = Read("after.json")["propsWindow"];
    EXPECT_EQ(after["state"], "GetFree");
    EXPECT_EQ(after["remaining"], 1);
    EXPECT_EQ(after["attention"], true);
    const auto all = Read("all.json");
    EXPECT_EQ(all["propsWindow"]["state"], "Collected");
    EXPECT_EQ(all["propsWindow"]["remaining"], 0);
    EXPECT_EQ(all["propsWindow"]["interactable"], false);
    EXPECT_EQ(all["propsWindow"]["tick"], nullptr);
    EXPECT_EQ(all["rotateProps"], 6);
    EXPECT_EQ(Read("pressed.json")["rotateProps"], 6) << "a collected day gives nothing more";
    EXPECT_EQ(Read("pressed.json")["archive"]["props"]["obtain_day_free_props_count"], 3);

    // 00:10 of the next game-clock day (16:10 UTC).
    ASSERT_TRUE(RunOn(open + Dump("next.json"), "2026-03-08T16:10:00Z"));
    const auto next = Read("next.json");
    EXPECT_EQ(next["propsWindow"]["state"], "GetFree");
    EXPECT_EQ(next["propsWindow"]["remaining"], nullptr);
    EXPECT_EQ(next["archive"]["props"]["obtain_day_free_props_count"], 0);
    EXPECT_EQ(next["rotateProps"], 6) << "closing the window saved the props";
}

// The countdown also runs out in front of the player: the window turns free by itself.
TEST_F(Rotation, ACountdownRunningOutWithTheWindowOpenOffersAFreeProp) {
    const std::string open =
        std::string(Testing::START_ROUND) + "tap Game(Clone)/Root/Btn_Rotate/Btn_Props/Btn_Add\nwait 0.5\n";
    FreshPlayer(3);
    // Taken at about 07:50:02 of the game clock; reopened four seconds before the hour is up.
    ASSERT_TRUE(RunOn(open + "tap PropsUIWindow(Clone)/Main/Btn_Obtain\n" + Dump("taken.json") +
                          "tap PropsUIWindow(Clone)/Main/Btn_Close\nwait 0.2\n",
                      "2026-03-07T23:50:00Z"));
    const int end = Read("taken.json")["archive"]["props"]["count_down_start_time"];
    const int reopen = end - 4 - 2;  // the two seconds the script takes to open the window
    char clock[32];
    std::snprintf(clock, sizeof clock, "2026-03-08T%02d:%02d:%02dZ", reopen / 3600 - 8, reopen / 60 % 60,
                  reopen % 60);
    ASSERT_TRUE(RunOn(open + Dump("almost.json") + "wait 5\n" + Dump("free.json"), clock));
    const auto almost = Read("almost.json")["propsWindow"];
    EXPECT_EQ(almost["state"], "GetNow");
    EXPECT_EQ(almost["tick"], "00:00:04");
    EXPECT_EQ(Read("free.json")["propsWindow"]["state"], "GetFree");
}

}  // namespace
