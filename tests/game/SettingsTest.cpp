// The settings window and the debug panel through the real game binary, headless: the switches
// drive the archive and the volumes while the window is open and are saved when it closes, home
// keeps the round for the next play, the guide replay starts the guided first game over, and the
// debug panel adds to today's records and deals nothing but 3 × 3 squares while its switch is on.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "platform/FilePreferenceStore.h"
#include "tests/support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;
using Modules::BlockGame::Scripts::BlockGame;
using Modules::BlockGame::Scripts::BlockShape;

// Script openings that the tests build on: the first only waits for the menu, the second also
// starts a round. Both end in a newline, so further commands can be appended directly.
constexpr const char* kMenu = "wait 1\n";
constexpr const char* kRound = "wait 1\ntap Main(Clone)/BtnPlay\nwait 1.5\n";
// Object path prefixes of the two windows as the dumps and tap commands spell them. The trailing
// slash lets a child's name follow at once.
const std::string kSetting = "Setting(Clone)/Main/";
const std::string kTest = "Test(Clone)/Main/";

// Runs the game as a separate process and judges it by what it leaves in one folder: dumps,
// screenshots, the log and the store. Tests therefore follow a fixed order: build the whole
// script, Run it, then Read the results. Nothing can be asked of the game while it runs.
class SettingsGame : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together keep tests running at the same time out of
        // each other's folders.
        dir = fs::temp_directory_path() / ("cubrik-settings-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A failed test leaves its folder behind, and process ids come round again, so an old
        // folder of the same name has to go first.
        fs::remove_all(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    /// Runs the script on a fresh data folder (a returning player unless newPlayer), with a log.
    ::testing::AssertionResult Run(const std::string& script, bool newPlayer = false) {
        // Only the data folder is emptied. Dumps and screenshots of an earlier Run in the same
        // test stay until a script writes the same name again, while Stored sees the latest run's
        // data alone.
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        // A new player is simply an empty data folder.
        if (!newPlayer && !Testing::StoreReturningPlayer(dir / "data"))
            return ::testing::AssertionFailure() << "store not written";
        // The music test expects the exact list of its second run's log lines, so it relies on the
        // log holding one run and not growing over two.
        const Testing::HeadlessRun run =
            Testing::RunCubrik(dir, script, " --log " + (dir / "log.txt").string());
        if (run.status == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "exit " << run.status << ": " << run.errors;
    }
    std::string Dump(const std::string& name) const { return "dump " + (dir / name).string() + "\n"; }
    // If the script never reached its dump there is nothing to parse; the parser then throws, and
    // the test fails there instead of comparing empty values.
    nlohmann::json Read(const std::string& name) const {
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in);
    }
    // Reads the preferences through a new store object once the game has exited, so it sees what
    // was saved and not what the game held in memory. Without an archive it returns null, and
    // looking up a key in that gives null again, which fails the comparisons without a crash.
    nlohmann::json Stored() const {
        Platform::FilePreferenceStore store(dir / "data");
        const std::string text = store.GetString("CubrikArchive");
        return text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
    }
    // Searching backwards from position 0 can match only at the start of a line, so a line that
    // merely mentions the prefix is left out. File order is kept, which lets a test check the
    // sequence of events.
    std::vector<std::string> LogLines(const std::string& prefix) const {
        std::ifstream in(dir / "log.txt");
        std::vector<std::string> found;
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }

    // The result points into the dump passed in, so the caller must keep that dump in a variable
    // for as long as it uses the pointer. A path that is not in the dump gives null.
    static const nlohmann::json* Object(const nlohmann::json& dump, const std::string& path) {
        for (const auto& o : dump["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    }
    static bool Shows(const nlohmann::json& dump, const std::string& path) {
        return Object(dump, path) != nullptr;
    }
    static bool WindowOpen(const nlohmann::json& dump, const std::string& name) {
        for (const auto& w : dump["windows"])
            if (w == name) return true;
        return false;
    }
    /// The knob's offset from the middle of its track, in reference units.
    static float KnobOffset(const nlohmann::json& dump, const std::string& toggle) {
        const auto* track = Object(dump, toggle);
        const auto* knob = Object(dump, toggle + "/Knob");
        // With either object missing the answer is far from the 50 or -50 the tests expect, so the
        // comparison fails cleanly instead of following a null pointer.
        if (!track || !knob) return 1e9f;
        return (*knob)["position"][0].get<float>() - (*track)["position"][0].get<float>();
    }
    // False also covers a toggle that is absent or has no such field. The knob's offset tells the
    // cases apart: -50 for a switch that is there and off, 1e9 for one that is not found.
    static bool IsOn(const nlohmann::json& dump, const std::string& toggle) {
        const auto* o = Object(dump, toggle);
        return o && o->contains("isOn") && (*o)["isOn"].get<bool>();
    }
    // Names only, in tray order. Rotation is left out, so two deals that differ just in how the
    // pieces are turned count as the same.
    static std::vector<std::string> Shapes(const nlohmann::json& tray) {
        std::vector<std::string> shapes;
        for (const auto& piece : tray) shapes.push_back(piece["shape"]);
        return shapes;
    }
    /// The first anchor, from the top, where the dumped piece fits the model.
    static std::pair<int, int> Fit(const BlockGame& game, const nlohmann::json& piece) {
        const int shape = BlockShape::FromName(piece["shape"].get<std::string>());
        // Counts through the 81 cells row by row: k = 13 is column 4, row 1. The first number of
        // each pair is the column and the second the row, as in the drag command.
        for (int k = 0; k < 81; ++k)
            if (game.IsFitBoardInPosition(k % 9, k / 9, shape, piece["rotation"])) return {k % 9, k / 9};
        // A negative column means the piece fits nowhere.
        return {-1, -1};
    }
    /// The anchor at which the dumped 3 x 3 square covers the cells right and down of corner.
    static std::pair<int, int> Covering(const BlockGame& game, const nlohmann::json& piece,
                                        std::pair<int, int> corner) {
        // Finds the anchor by trial, so the test needs no knowledge of where the anchor lies
        // inside the piece. The corner must be at most 6 in both directions, or the 3 x 3 check
        // would read past the board, and its nine cells should start out empty.
        for (int k = 0; k < 81; ++k) {
            // A new copy for each try, so a placement that misses the corner marks neither the
            // next try nor the caller's board.
            BlockGame trial = game;
            if (!trial.IsFitBoardInPosition(k % 9, k / 9, BlockShape::SHAPE_9_1, piece["rotation"])) continue;
            Place(trial, piece, {k % 9, k / 9});
            bool covers = true;
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    covers = covers && trial.board[corner.second + dy][corner.first + dx] == 1;
            if (covers) return {k % 9, k / 9};
        }
        return {-1, -1};
    }
    // Writes the model in the form the dumps use, one string of digits for each row, so the two
    // boards compare directly. An empty row is "000000000".
    static std::vector<std::string> Rows(const BlockGame& game) {
        std::vector<std::string> rows;
        for (const auto& row : game.board) {
            std::string r;
            for (int v : row) r += static_cast<char>('0' + v);
            rows.push_back(r);
        }
        return rows;
    }
    // Repeats a drop on the test's own board. The model must receive the same pieces in the same
    // order as the game, or later calls to Fit and Rows describe a different board.
    static void Place(BlockGame& game, const nlohmann::json& piece, std::pair<int, int> at) {
        game.SetBoard(at.first, at.second, BlockShape::FromName(piece["shape"].get<std::string>()),
                      piece["rotation"]);
    }
    /// Slots count the pieces left in the tray: after a drop the next piece is slot 0.
    static std::string Drag(int slot, std::pair<int, int> at) {
        return "drag tray " + std::to_string(slot) + " to " + std::to_string(at.first) + " " +
               std::to_string(at.second) + "\nwait 0.3\n";
    }

    /// How many pixels of a box of a 540 x 960 screenshot pass a colour test.
    template <class Test>
    int Count(const std::string& png, int x0, int y0, int w, int h, Test test) const {
        // An unreadable picture counts as -1. That fails every check for a minimum but would
        // satisfy a check for a maximum, so a maximum needs a minimum on the same picture beside
        // it, as sound-off.png has.
        SDL_Surface* loaded = IMG_Load((dir / png).string().c_str());
        if (!loaded) return -1;
        // One fixed pixel format, whatever the file uses, so the shifts below always find red,
        // green and blue in the same bits.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        int n = 0;
        for (int y = y0; y < y0 + h && y < argb->h; ++y)
            for (int x = x0; x < x0 + w && x < argb->w; ++x) {
                // The pitch is a row's length in bytes and may include padding, so a quarter of
                // it, not the width, is the step from one row to the next.
                const Uint32 p = static_cast<Uint32*>(argb->pixels)[y * argb->pitch / 4 + x];
                n += test(static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                          static_cast<int>(p & 255));
            }
        SDL_FreeSurface(argb);
        return n;
    }
    // The three colour tests cannot overlap: ink needs green below 100 where the others need it
    // above 170, and mint needs red below 170 where cream needs it above 235.
    static bool Ink(int r, int g, int b) { return r < 150 && g < 100 && b < 80; }
    static bool Mint(int r, int g, int b) { return g > 170 && r < 170 && b > 120; }
    static bool Cream(int r, int g, int b) { return r > 235 && g > 220 && b > 195; }

    fs::path dir;
};

TEST_F(SettingsGame, BothWindowsDrawTheirTextsAndSwitches) {
    const std::string script = std::string(kMenu) + "tap Main(Clone)/BtnSetting\nwait 1\nscreenshot " +
                               (dir / "setting.png").string() + "\ntap " + kSetting +
                               "ItemSound/Toggle\nwait 0.5\nscreenshot " + (dir / "sound-off.png").string() +
                               "\ntap " + kSetting +
                               "BtnClose\nwait 0.5\ntap Main(Clone)/BtnTest\nwait 1\nscreenshot " +
                               (dir / "test.png").string() + "\n";
    ASSERT_TRUE(Run(script));
    // Window pixels: the panel's centre is the screen's; the title sits 275 above it, the three
    // rows 190, 112 and 35 above, each label on the left and its switch on the right.
    EXPECT_GT(Count("setting.png", 200, 180, 140, 50, Ink), 300) << "the title is drawn";
    // A strip between the second and third rows, clear of labels and switches. It holds 420 x 20 =
    // 8400 pixels, so nearly half must be the panel's colour.
    EXPECT_GT(Count("setting.png", 60, 385, 420, 20, Cream), 4000) << "the panel is drawn";
    // The screen's centre is at 480, so the rows lie at 480 - 190 = 290, 480 - 112 = 368 and 480 -
    // 35 = 445.
    for (int y : {290, 368, 445}) {
        EXPECT_GT(Count("setting.png", 85, y - 15, 120, 30, Ink), 150) << "the label of the row at " << y;
        EXPECT_GT(Count("setting.png", 350, y - 18, 90, 36, Mint), 1000) << "the switch of the row at " << y;
    }
    // The same box held over 1000 mint pixels while the switch was on. The limit is 100 and not 0,
    // so a few pixels of similar colour do not fail the test.
    EXPECT_LT(Count("sound-off.png", 350, 368 - 18, 90, 36, Mint), 100) << "the sound switch is off";
    EXPECT_GT(Count("sound-off.png", 350, 290 - 18, 90, 36, Mint), 1000) << "the music switch stays on";

    EXPECT_GT(Count("test.png", 180, 215, 180, 50, Ink), 300) << "the debug panel's title";
    EXPECT_GT(Count("test.png", 90, 310, 250, 26, Ink), 200) << "the banner value";
    EXPECT_GT(Count("test.png", 90, 355, 250, 26, Ink), 200) << "the interval value";
    EXPECT_GT(Count("test.png", 85, 535, 200, 30, Ink), 200) << "the switch's label";
}

// Plays the same taps twice, first leaving the window open and then closing it, so the only
// difference that can explain a changed store is the close.
TEST_F(SettingsGame, MusicOffAndOnReloadsTheVolumesTwiceAndOnlyClosingSavesTheSwitches) {
    const std::string music = kSetting + "ItemMusic/Toggle";
    const std::string script =
        std::string(kMenu) + "tap Main(Clone)/BtnSetting\nwait 0.5\n" + Dump("open.json") + "tap " + music +
        "\nwait 0.3\n" + Dump("off.json") + "tap " + music + "\nwait 0.3\n" + Dump("on.json") + "tap " +
        kSetting + "ItemSound/Toggle\nwait 0.3\n" + "tap " + kSetting + "ItemVibration/Toggle\nwait 0.3\n";
    // Left open: nothing of the switches reaches the store.
    ASSERT_TRUE(Run(script));
    // By the end of this script music is on again but sound and vibration are off. Three true
    // values can therefore only be the state from before the taps.
    EXPECT_EQ(Stored()["setting"], nlohmann::json::parse(R"({"music":true,"sound":true,"vibration":true})"))
        << "the stored archive was written before the window closed";

    ASSERT_TRUE(Run(script + Dump("changed.json") + "tap " + kSetting + "BtnClose\nwait 0.5\n" +
                    Dump("closed.json")));
    const auto open = Read("open.json");
    EXPECT_TRUE(Shows(open, kSetting + "ItemTeaching")) << "over the menu: the guide replay";
    EXPECT_FALSE(Shows(open, kSetting + "GameButtons")) << "over the menu: no home or restart";
    EXPECT_TRUE(IsOn(open, music));
    EXPECT_FLOAT_EQ(KnobOffset(open, music), 50.0f);

    const auto off = Read("off.json");
    EXPECT_FALSE(IsOn(off, music));
    EXPECT_FLOAT_EQ(KnobOffset(off, music), -50.0f);
    EXPECT_EQ(off["archive"]["setting"]["music"], false) << "the archive follows the switch while open";
    EXPECT_EQ(off["audio"]["music_volume"], 0.0);
    // Switching music off sets its volume to zero without stopping the track, so a check of the
    // volume alone would not notice a stopped one.
    EXPECT_EQ(off["audio"]["music_playing"], true) << "silenced music plays on";
    EXPECT_EQ(off["audio"]["sound_volume"], 1.0);
    EXPECT_EQ(Read("on.json")["audio"]["music_volume"], 1.0);

    const auto changed = Read("changed.json");
    EXPECT_EQ(changed["audio"]["sound_volume"], 0.0);
    EXPECT_EQ(changed["archive"]["setting"]["vibration"], false);
    // The menu's own load, then one per music or sound change; vibration reloads nothing.
    EXPECT_EQ(LogLines("LoadAudioSetting:"),
              (std::vector<std::string>{"LoadAudioSetting:True:True", "LoadAudioSetting:False:True",
                                        "LoadAudioSetting:True:True", "LoadAudioSetting:True:False"}));

    EXPECT_FALSE(WindowOpen(Read("closed.json"), "Setting(Clone)"));
    EXPECT_EQ(Stored()["setting"],
              nlohmann::json::parse(R"({"music":true,"sound":false,"vibration":false})"));
}

// The first run only reveals the deal; the second replays it with drops worked out from that tray.
// This holds only while both runs deal the same pieces.
TEST_F(SettingsGame, HomeFromTheSettingsKeepsTheRoundAndPlayResumesIt) {
    ASSERT_TRUE(Run(std::string(kRound) + Dump("tray.json")));
    const auto tray = Read("tray.json")["tray"];
    ASSERT_EQ(tray.size(), 3u);
    BlockGame game;
    const auto first = Fit(game, tray[0]);
    Place(game, tray[0], first);
    // Fitted after the first piece is on the model, since the second must avoid the cells the
    // first one took.
    const auto second = Fit(game, tray[1]);
    ASSERT_GE(second.first, 0);

    const std::string script = std::string(kRound) + Drag(0, first) + Dump("played.json") +
                               "tap Game(Clone)/BtnSetting\nwait 0.5\n" + Dump("setting.json") + "tap " +
                               kSetting + "GameButtons/BtnHome\nwait 0.5\n" + Dump("home.json") +
                               "tap Main(Clone)/BtnPlay\nwait 1\n" + Dump("back.json") + Drag(0, second) +
                               Dump("again.json");
    ASSERT_TRUE(Run(script));
    const auto setting = Read("setting.json");
    EXPECT_TRUE(Shows(setting, kSetting + "GameButtons/BtnHome"));
    EXPECT_TRUE(Shows(setting, kSetting + "GameButtons/BtnRestart"));
    EXPECT_FALSE(Shows(setting, kSetting + "ItemTeaching"));

    const auto home = Read("home.json");
    EXPECT_FALSE(WindowOpen(home, "Setting(Clone)"));
    EXPECT_FALSE(WindowOpen(home, "Game(Clone)")) << "home hides the round";
    EXPECT_TRUE(WindowOpen(home, "Main(Clone)"));

    const auto played = Read("played.json");
    const auto back = Read("back.json");
    EXPECT_EQ(back["board"], played["board"]);
    EXPECT_EQ(back["tray"], played["tray"]);
    EXPECT_EQ(back["roundScore"], played["roundScore"]);
    // Without this, a score lost on both sides would compare equal as 0 and 0.
    EXPECT_GT(back["roundScore"].get<int>(), 0);

    // The pieces take input again once the window is gone.
    Place(game, tray[1], second);
    // The model now holds both pieces, so the board must show the drop made before going home as
    // well as the one made after coming back.
    EXPECT_EQ(Read("again.json")["board"].get<std::vector<std::string>>(), Rows(game));
}

TEST_F(SettingsGame, RestartAsksFirstAndOnlyTheConfirmationStartsANewRound) {
    ASSERT_TRUE(Run(std::string(kRound) + Dump("tray.json")));
    const auto tray = Read("tray.json")["tray"];
    BlockGame game;
    const auto at = Fit(game, tray[0]);
    ASSERT_GE(at.first, 0);

    // Used twice in one run: the first question is declined and the second confirmed, which also
    // shows that declining leaves the button working.
    const std::string restart = "tap " + kSetting + "GameButtons/BtnRestart\nwait 0.5\n";
    const std::string script = std::string(kRound) + Drag(0, at) + Dump("played.json") +
                               "tap Game(Clone)/BtnSetting\nwait 0.5\n" + restart + Dump("asked.json") +
                               "tap Confirm(Clone)/Main/BtnCancel\nwait 0.5\n" + Dump("declined.json") +
                               restart + "tap Confirm(Clone)/Main/BtnConfirm\nwait 1.5\n" +
                               Dump("restarted.json");
    ASSERT_TRUE(Run(script));
    const auto played = Read("played.json");
    const auto asked = Read("asked.json");
    ASSERT_TRUE(WindowOpen(asked, "Confirm(Clone)"));
    const auto* question = Object(asked, "Confirm(Clone)/Main/Content");
    ASSERT_NE(question, nullptr);
    // The text asks whether to start again and warns that this round's score will not be kept.
    EXPECT_EQ((*question)["text"], "确定要重新开始吗？本局分数将不会保留。");

    const auto declined = Read("declined.json");
    EXPECT_FALSE(WindowOpen(declined, "Confirm(Clone)"));
    EXPECT_TRUE(WindowOpen(declined, "Setting(Clone)")) << "declining leaves the settings open";
    EXPECT_EQ(declined["board"], played["board"]);
    EXPECT_EQ(declined["tray"], played["tray"]);
    EXPECT_EQ(declined["roundScore"], played["roundScore"]);

    const auto restarted = Read("restarted.json");
    EXPECT_FALSE(WindowOpen(restarted, "Confirm(Clone)"));
    EXPECT_FALSE(WindowOpen(restarted, "Setting(Clone)"));
    EXPECT_TRUE(WindowOpen(restarted, "Game(Clone)"));
    EXPECT_EQ(restarted["board"], nlohmann::json(std::vector<std::string>(9, "000000000")));
    EXPECT_EQ(restarted["tray"].size(), 3u);
    EXPECT_EQ(restarted["roundScore"], 0);
    // The board and score would look the same if the old tray had been dealt again; only the
    // shapes show that new pieces were drawn.
    EXPECT_NE(Shapes(restarted["tray"]), Shapes(tray)) << "a new deal";
}

TEST_F(SettingsGame, TheGuideReplayStartsTheGuidedGameAgainAtItsFirstStep) {
    // A new player's first round serves as the reference for the guide's opening board and tray,
    // so the test need not spell them out.
    ASSERT_TRUE(Run(std::string(kRound) + Dump("first.json"), true));
    const auto first = Read("first.json");

    // A returning player with a round kept by home: the replay asks first, and must not resume it.
    const std::string script = std::string(kRound) + "tap Game(Clone)/BtnSetting\nwait 0.5\ntap " + kSetting +
                               "GameButtons/BtnHome\nwait 0.5\n" +
                               "tap Main(Clone)/BtnSetting\nwait 0.5\ntap " + kSetting +
                               "ItemTeaching\nwait 0.5\n" + Dump("asked.json") +
                               "tap Confirm(Clone)/Main/BtnConfirm\nwait 1.5\n" + Dump("replay.json");
    ASSERT_TRUE(Run(script));
    const auto asked = Read("asked.json");
    EXPECT_TRUE(WindowOpen(asked, "Confirm(Clone)"));
    EXPECT_EQ(asked["archive"]["newbie"]["force_guide_count"], 3) << "nothing changes before the answer";
    const auto replay = Read("replay.json");
    EXPECT_FALSE(WindowOpen(replay, "Setting(Clone)"));
    EXPECT_TRUE(WindowOpen(replay, "Game(Clone)"));
    // The state of a player who has not begun the guide: the count is back from 3 to 0 and both
    // flags are cleared, while the maximum stays 3.
    const auto newbie = nlohmann::json::parse(
        R"({"force_guide_finished":false,"max_force_guide_count":3,"force_guide_count":0,"guide_displaylevel":false})");
    // Each value is checked twice, in the running game's archive and in the store, so a reset that
    // was never saved fails too.
    for (const auto& [key, value] : newbie.items()) {
        EXPECT_EQ(replay["archive"]["newbie"][key], value) << key;
        EXPECT_EQ(Stored()["newbie"][key], value) << key << " saved by the close";
    }
    EXPECT_EQ(replay["board"], first["board"]) << "the first guide step's board";
    EXPECT_EQ(Shapes(replay["tray"]), Shapes(first["tray"]));
    EXPECT_FALSE(Shows(replay, "Game(Clone)/Root/Top")) << "no score during the guide";
    EXPECT_EQ(replay["guide"]["step"], 0);
    EXPECT_EQ(replay["guide"]["finished"], false);
    EXPECT_EQ(replay["guide"]["fingers"]["force"], true) << "the first step's finger shows";
}

TEST_F(SettingsGame, DebugPanelAddsToTodaysRecordsAndItsSwitchDealsOnlySquares) {
    const std::string open = std::string(kMenu) + "tap Main(Clone)/BtnTest\nwait 0.5\n";
    const std::string close = "tap " + kTest + "BtnClose\nwait 0.5\n" + Dump("closed.json");
    // The control run: the panel is opened and closed with its switch untouched, so squares in the
    // later runs can be put down to the switch.
    ASSERT_TRUE(Run(open + close + "tap Main(Clone)/BtnPlay\nwait 1.5\n" + Dump("plain.json")));
    const auto plain = Shapes(Read("plain.json")["tray"]);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_NE(plain, std::vector<std::string>(3, "SHAPE_9_1")) << "without the switch the deal is random";

    // One tap on the total and two on the highest, so the values expected below, 5000 and 2000,
    // show that each button changes its own record and that the second tap counts.
    ASSERT_TRUE(Run(open + Dump("panel.json") + "tap " + kTest + "BtnScoreTotal\ntap " + kTest +
                    "BtnScoreHighest\ntap " + kTest + "BtnScoreHighest\ntap " + kTest +
                    "ItemBlock/Toggle\nwait 0.3\n" + Dump("switched.json") + close +
                    "tap Main(Clone)/BtnPlay\nwait 1.5\n" + Dump("round.json")));
    const auto panel = Read("panel.json");
    const auto* banner = Object(panel, kTest + "Values/TextShowBanner");
    const auto* interval = Object(panel, kTest + "Values/TextInterstitialAdInterval");
    ASSERT_TRUE(banner && interval);
    // The labels say whether a banner is shown and how long the interval between interstitial ads
    // is; both values are 0 here.
    EXPECT_EQ((*banner)["text"], "是否显示Banner:0");
    EXPECT_EQ((*interval)["text"], "插屏广告间隔时间:0");
    EXPECT_FALSE(IsOn(panel, kTest + "ItemBlock/Toggle"));

    const auto switched = Read("switched.json");
    EXPECT_TRUE(IsOn(switched, kTest + "ItemBlock/Toggle"));
    EXPECT_FLOAT_EQ(KnobOffset(switched, kTest + "ItemBlock/Toggle"), 50.0f);
    const auto& score = switched["archive"]["score"];
    // The run's clock: 2026-03-07 23:50 UTC is 3-8 on the domestic game clock.
    EXPECT_EQ(score["score_day_total"], nlohmann::json::parse(R"({"date":"2026-3-8","value":5000})"));
    EXPECT_EQ(score["score_total"], 5000);
    EXPECT_EQ(score["score_day_highest"], nlohmann::json::parse(R"({"date":"2026-3-8","value":2000})"));
    EXPECT_FALSE(WindowOpen(Read("closed.json"), "Test(Clone)")) << "closed once the upload answered";

    // Three squares placed so that no line or square fills (a clear would bring the level-up
    // window over the round); the next deal is squares again.
    const auto round = Read("round.json");
    ASSERT_EQ(Shapes(round["tray"]), std::vector<std::string>(3, "SHAPE_9_1"));
    BlockGame game;
    std::string drops;
    // The squares cover columns 0-2 in rows 1-3, columns 0-2 in rows 5-7 and columns 4-6 in rows
    // 1-3. Rows 1-3 and columns 0-2 reach only six of nine cells, and rows 0, 4 and 8 stay empty,
    // which leaves a gap in each 3 x 3 block on the left.
    const std::pair<int, int> corners[] = {{0, 1}, {0, 5}, {4, 1}};
    for (int slot = 0; slot < 3; ++slot) {
        const auto at = Covering(game, round["tray"][slot], corners[slot]);
        ASSERT_GE(at.first, 0);
        Place(game, round["tray"][slot], at);
        drops += Drag(0, at);  // the pieces left move up to the first slot
    }
    // A new run that must deal the same tray as the one just read, because the drops were worked
    // out from it. The third drop empties the tray, and the extra second gives the next deal time
    // to appear.
    ASSERT_TRUE(Run(open + "tap " + kTest + "ItemBlock/Toggle\n" + close +
                    "tap Main(Clone)/BtnPlay\nwait 1.5\n" + drops + "wait 1\n" + Dump("refilled.json")));
    const auto refilled = Read("refilled.json");
    EXPECT_EQ(Shapes(refilled["tray"]), std::vector<std::string>(3, "SHAPE_9_1"));
    // All three squares must still be on the board, which also proves that nothing was cleared on
    // the way to the second deal.
    EXPECT_EQ(refilled["board"].get<std::vector<std::string>>(), Rows(game));
}

}  // namespace
