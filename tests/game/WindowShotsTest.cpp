// Every window of the game, opened by a headless script in both languages: its main texts (the
// language table's texts for the region) are in the dump under the window and on the screen, and
// the screenshot shows more than one flat colour where the window stands. A window that loses its
// labels, opens off-screen or draws nothing fails here, whichever screen it belongs to.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "platform/FilePreferenceStore.h"
#include "tests/support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Modules::BlockGame::Scripts::BlockGame;
using Modules::BlockGame::Scripts::BlockShape;

// 10:00 UTC is 8 March on both game clocks (+8 and -8 hours), so stored days match in both regions.
constexpr const char* kClock = " --clock 2026-03-08T10:00:00Z";
// The date that Run writes beside a stored day total. It has to name the same day as kClock: 10:00
// UTC is 18:00 on 8 March at +8 and 02:00 on 8 March at -8, so the two constants change together.
constexpr const char* kToday = "3-8";
// The script pieces here each end in a newline, because the table joins further steps straight
// onto them.
constexpr const char* kMenu = "wait 1\n";
constexpr const char* kRound = "wait 1\ntap Main(Clone)/BtnPlay\nwait 1.5\n";
constexpr const char* kSkip =
    "tap Main Camera/TheBlockManager(Clone)/NewbGuideManager(Clone)/UI/BtnSkip\nwait 1.5\n";
// The root shared by the three guide step entries; only the expected texts tell one step from
// another.
constexpr const char* kGuide = "Main Camera/TheBlockManager(Clone)/NewbGuideManager(Clone)";
// The debug panel's switch deals only 3 x 3 squares from the next deal on.
constexpr const char* kSquares =
    "wait 1\ntap Main(Clone)/BtnTest\nwait 0.5\ntap Test(Clone)/Main/ItemBlock/Toggle\n"
    "tap Test(Clone)/Main/BtnClose\nwait 0.5\ntap Main(Clone)/BtnPlay\nwait 1.5\n";
// Squares here leave every row, column and square unfilled, and no further square fits.
const std::vector<std::pair<int, int>> kCorners = {{1, 1}, {5, 1}, {1, 5}, {5, 5}};

// Which store Run lays down before the game starts. NEW leaves the data folder empty; the two
// DAY_TOTAL players are the returning player with one score overwritten, set so that the single
// drag in their table entries is enough to bring up the window.
enum class Player { RETURNING, NEW, DAY_TOTAL_499, DAY_TOTAL_3499 };

// One row of the table of windows. The script is a function of the fixture because some windows
// can only be reached by a script that is worked out by running the game first. It must end in a
// newline, since the test appends its own screenshot and dump steps.
struct Window {
    const char* name;
    Player player;
    std::function<std::string(class WindowShots&)> script;  // opens the window
    const char* root;                                       // scene path of the window
    std::vector<const char*> keys;                          // its main texts
};

// The parameter is an index into Windows() and a region. The helpers below are public because the
// table's lambdas, which stand outside the class, call RoundEnd.
class WindowShots : public ::testing::TestWithParam<std::tuple<std::size_t, const char*>> {
protected:
    void SetUp() override {
        // Process id, window index and region together keep test processes running side by side
        // out of each other's folders.
        dir = fs::temp_directory_path() / ("cubrik-shots-" + std::to_string(getpid()) + "-" +
                                           std::to_string(std::get<0>(GetParam())) + Region());
        fs::remove_all(dir);
        std::ifstream in(fs::path(CUBRIK_SOURCE_DIR) / "resources/Localization" /
                         (Region() == "oversea" ? "en.json" : "cn.json"));
        // A language file that cannot be read makes parse throw, so the test fails here rather
        // than later on missing keys.
        table = Json::parse(in);
    }
    // A failed test leaves its folder behind, with the store, the dumps and the screenshot to look
    // at.
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

public:
    // Returns a std::string so that comparing with "oversea" compares the characters; the raw
    // pointers of the parameter would compare addresses.
    std::string Region() const { return std::get<1>(GetParam()); }

    ::testing::AssertionResult Run(Player player, const std::string& script) {
        // Only the data folder is emptied, so dumps of earlier runs stay readable. Starting from a
        // fresh store matters because PlaceSquares replays a growing script from the beginning and
        // counts on the same steps leading to the same deals; progress saved by the run before
        // would change them.
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        if (player != Player::NEW) {
            if (!Testing::StoreReturningPlayer(dir / "data"))
                return ::testing::AssertionFailure() << "no store";
            if (player != Player::RETURNING) {
                Platform::FilePreferenceStore store(dir / "data");
                // The archive is JSON text held inside one string preference, so it is parsed,
                // altered and written back as text.
                Json archive = Json::parse(store.GetString("CubrikArchive"));
                const int total = player == Player::DAY_TOTAL_499 ? 499 : 3499;
                archive["score"]["score_day_total"] = {{"date", kToday}, {"value", total}};
                store.SetString("CubrikArchive", archive.dump());
                // The change must be on disk before the game starts, as the game reads the folder
                // for itself.
                if (!store.Save()) return ::testing::AssertionFailure() << "no store";
            }
        }
        const Testing::HeadlessRun run =
            Testing::RunCubrik(dir, script, std::string(kClock) + " --region " + Region());
        if (run.status == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "exit " << run.status << ": " << run.errors;
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // Throws when the game wrote no such dump, so callers check the result of Run first.
    Json Read(const std::string& name) const {
        std::ifstream in(dir / name);
        return Json::parse(in);
    }

    /// The squares of kCorners placed in turn (a dump after each deal tells where each piece's
    /// anchor must go), appended to script; false when a square finds no such place.
    bool PlaceSquares(std::string& script, const std::vector<std::pair<int, int>>& corners) {
        // Index of the next corner to fill. It runs on over all the deals, while placed below
        // counts within one deal.
        std::size_t next = 0;
        while (next < corners.size()) {
            // The dump step goes only into this trial run and not into script itself. Each pass
            // plays everything so far from the start, then reads which pieces have just been
            // dealt. If a deal has three pieces, four corners take two passes: three squares, then
            // one.
            if (!Run(Player::RETURNING, script + "dump " + Path("plan.json") + "\n")) return false;
            const Json dump = Read("plan.json");
            BlockGame game;
            // A board row is dumped as a string of digits, one for each column, so row y is picked
            // first and then character x.
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 9; ++x) game.board[y][x] = dump["board"][y].get<std::string>()[x] - '0';
            std::size_t placed = 0;
            for (const Json& piece : dump["tray"]) {
                // The second test also guards corners[next] below: a deal may hold more pieces
                // than there are corners left.
                if (piece["slot"] == "savebox" || next == corners.size()) break;
                const int rotation = piece["rotation"];
                const auto at = Covering(game, rotation, corners[next]);
                if (at.first < 0) return false;
                // Keeps the local board in step with the drags being written, so that the place
                // for the next piece of this deal is looked for with this one already down.
                game.SetBoard(at.first, at.second, BlockShape::SHAPE_9_1, rotation);
                // The pieces left move up to the first slot.
                script += "drag tray 0 to " + std::to_string(at.first) + " " + std::to_string(at.second) +
                          "\nwait 0.3\n";
                ++next, ++placed;
            }
            // Without progress the next pass would replay the same script and get the same answer,
            // so the loop would never end.
            if (placed == 0) return false;
        }
        return true;
    }
    /// A round of squares ended once (the revival on offer), or twice (revived in between);
    /// `hinted`: with a hint asked for first, so the end tells of it.
    std::string RoundEnd(bool revived, bool hinted = false) {
        // The hint is asked for before the first square is placed, so it belongs to the same round
        // that later ends.
        std::string script = std::string(kSquares) + (hinted ? "hint\nwait 0.2\n" : "");
        // EXPECT rather than ASSERT, since gtest's fatal checks can only be used in functions that
        // return void. The script built so far is still returned and the failure is already
        // recorded.
        EXPECT_TRUE(PlaceSquares(script, kCorners));
        script += "wait 2\n";
        if (!revived) return script;
        script += "tap GameEnd(Clone)/Main/BtnResurgence\nwait 1\n";
        // The revival empties half the board: the squares it took go back.
        if (!Run(Player::RETURNING, script + "dump " + Path("revived.json") + "\n")) return script;
        // This dump shows the board just after the revival, which is the only way to learn which
        // squares it took.
        const Json board = Read("revived.json")["board"];
        std::vector<std::pair<int, int>> emptied;
        // The top-left cell stands for its whole square. For corner {5, 1} that is character 5 of
        // row 1; a '0' there means the square must be placed again.
        for (const auto& c : kCorners)
            if (board[c.second].get<std::string>()[c.first] == '0') emptied.push_back(c);
        // With nothing emptied, PlaceSquares would succeed at once without a single drag, and the
        // round would not come to its second end.
        EXPECT_FALSE(emptied.empty());
        EXPECT_TRUE(PlaceSquares(script, emptied));
        return script + "wait 2\n";
    }

    /// Checks the window of a dump and its screenshot.
    void Check(const Window& w, const Json& dump, const std::string& png) {
        const std::string root = w.root;
        bool open = false;
        // The extremes start inside out, so the first object on the screen sets all four sides.
        float left = 1080, top = 1920, right = 0, bottom = 0;
        std::vector<std::string> shown;
        for (const Json& o : dump["objects"]) {
            const std::string path = o["path"];
            // The slash keeps out a neighbour whose name merely begins with the root's name; only
            // the root and its descendants count.
            if (path != root && path.rfind(root + "/", 0) != 0) continue;
            open = true;
            const float x = o["position"][0], y = o["position"][1];
            // Judged by the object's position alone. Its full extent is looked at in CheckLayout.
            const bool onScreen = x >= 0 && x <= 1080 && y >= 0 && y <= 1920;
            if (onScreen)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
            if (o.contains("text") && onScreen) shown.push_back(o["text"]);
        }
        // Leaves Check at once: for a window that is not open, the checks below would only add
        // misleading failures.
        ASSERT_TRUE(open) << root << " is not open";
        for (const char* key : w.keys) {
            ASSERT_TRUE(table.contains(key)) << key;
            const std::string text = table[key];
            // The whole text must match. A label that the game fills with a number or a name does
            // not equal its entry in the table, so such a key does not belong in a window's list.
            EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end())
                << "\"" << text << "\" (" << key << ") is not on the screen in " << root;
        }
        CheckLayout(root, dump);
        // Object centres span less than the window: widen the box to a panel's size at least.
        const float cx = (left + right) / 2, cy = (top + bottom) / 2;
        // Half sizes, so the box is at least 500 by 160 units. Centres from 300 to 780 across give
        // 240 + 60 = 300, a box from 240 to 840. If no object was on the screen, the box falls
        // back to 500 by 160 around the middle, (540, 960).
        const float halfW = std::max((right - left) / 2 + 60, 250.0f),
                    halfH = std::max((bottom - top) / 2 + 60, 80.0f);
        const double share = DominantShare(png, cx - halfW, cy - halfH, cx + halfW, cy + halfH);
        // An unreadable screenshot or an empty box counts as a share of 1, so it fails here too.
        EXPECT_LT(share, 0.9) << "the window's area is nearly one colour";
    }

    /// The window's layout as drawn (the dump's boxes, in reference units): every text inside the
    /// screen, no two texts over each other, and no button over another control or over a text
    /// that is not its own label.
    static void CheckLayout(const std::string& root, const Json& dump) {
        struct Item {
            std::string path;
            std::array<float, 4> box;  // left, top, right, bottom
        };
        std::vector<Item> texts, controls;
        for (const Json& o : dump["objects"]) {
            const std::string path = o["path"];
            if (path != root && path.rfind(root + "/", 0) != 0) continue;
            // Texts are measured by their ink box and controls by their rect. An object without
            // the box in question takes no part in the layout checks.
            if (o.contains("ink")) texts.push_back({path, o["ink"].get<std::array<float, 4>>()});
            if ((o.contains("button") || o.contains("isOn")) && o.contains("rect"))
                controls.push_back({path, o["rect"].get<std::array<float, 4>>()});
        }
        // A pixel of slack at 540 x 960: anti-aliased edges may touch.
        constexpr float SLACK = 2.0f;
        // The shared width and the shared height must both exceed the slack; for boxes that are
        // apart the difference is negative. Spans 0 to 100 and 99 to 200 share 1 unit and pass,
        // while 0 to 100 and 95 to 200 share 5 and count as overlapping.
        auto overlap = [](const Item& a, const Item& b) {
            return std::min(a.box[2], b.box[2]) - std::max(a.box[0], b.box[0]) > SLACK &&
                   std::min(a.box[3], b.box[3]) - std::max(a.box[1], b.box[1]) > SLACK;
        };
        // Nesting is read from the scene path, not from the boxes: a label is a control's own when
        // its path continues the control's path.
        auto within = [](const Item& inner, const Item& outer) {
            return inner.path.rfind(outer.path + "/", 0) == 0;
        };
        for (const Item& t : texts) {
            // Wholly off the screen is a page not shown (the introduction's strip); partly is a fault.
            const bool off = t.box[2] <= 0 || t.box[0] >= 1080 || t.box[3] <= 0 || t.box[1] >= 1920;
            if (off) continue;
            EXPECT_TRUE(t.box[0] >= -SLACK && t.box[1] >= -SLACK && t.box[2] <= 1080 + SLACK &&
                        t.box[3] <= 1920 + SLACK)
                << t.path << " runs off the screen";
        }
        // Texts off the screen are compared as well, so pages that are not shown must not have
        // colliding texts either.
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(overlap(texts[i], texts[j]))
                    << texts[i].path << " and " << texts[j].path << " overlap";
        for (std::size_t i = 0; i < controls.size(); ++i) {
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                // A control placed under another in the scene, in either direction, may lie over
                // it; only unrelated controls must keep apart.
                if (!within(controls[i], controls[j]) && !within(controls[j], controls[i])) {
                    EXPECT_FALSE(overlap(controls[i], controls[j]))
                        << controls[i].path << " and " << controls[j].path << " overlap";
                }
            }
            for (const Item& t : texts) {
                if (!within(t, controls[i])) {
                    EXPECT_FALSE(overlap(controls[i], t)) << controls[i].path << " covers " << t.path;
                }
            }
        }
    }

    /// The share of the commonest colour (4 bits a channel) among the pixels of a box given in
    /// reference units; 1 when the picture cannot be read.
    static double DominantShare(const std::string& png, float x0, float y0, float x1, float y1) {
        SDL_Surface* loaded = IMG_Load(png.c_str());
        if (!loaded) return 1.0;
        // A fixed format of 32 bits a pixel lets the loop below read each pixel as one number,
        // whatever format the picture was loaded in.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        // Pixels for one reference unit, taken from the width and used for both axes. A picture
        // 540 wide gives 0.5, so x = 300 becomes column 150.
        const float k = argb->w / 1080.0f;
        // Clamping keeps the loop inside the picture when the widened box reaches past an edge.
        const int ax = std::clamp(static_cast<int>(x0 * k), 0, argb->w),
                  bx = std::clamp(static_cast<int>(x1 * k), 0, argb->w);
        const int ay = std::clamp(static_cast<int>(y0 * k), 0, argb->h),
                  by = std::clamp(static_cast<int>(y1 * k), 0, argb->h);
        std::map<Uint32, int> counts;
        int n = 0;
        // The pitch is in bytes, so a quarter of it is the row's length in pixels, including any
        // padding. The mask drops alpha and the low four bits of each channel: 0x12 and 0x1F both
        // count as 0x10, so slight shading does not pass for a second colour.
        for (int y = ay; y < by; ++y)
            for (int x = ax; x < bx; ++x, ++n)
                ++counts[static_cast<Uint32*>(argb->pixels)[y * argb->pitch / 4 + x] & 0xF0F0F0];
        SDL_FreeSurface(argb);
        int most = 0;
        for (const auto& [colour, count] : counts) most = std::max(most, count);
        // An empty box gives 1 instead of a division by zero, which the caller treats as a
        // failure.
        return n == 0 ? 1.0 : static_cast<double>(most) / n;
    }

private:
    /// The anchor at which a square of this rotation covers the cells right of and below corner.
    static std::pair<int, int> Covering(const BlockGame& game, int rotation, std::pair<int, int> corner) {
        // Tries every anchor row by row (k = 40 is column 4, row 4) instead of working out how the
        // anchor shifts with the rotation. The nine target cells must be empty beforehand; if they
        // were already filled, the first anchor that fits would be accepted.
        for (int k = 0; k < 81; ++k) {
            // A fresh copy for each try, so a rejected placement leaves no trace in the next one
            // or in the caller's board.
            BlockGame trial = game;
            if (!trial.IsFitBoardInPosition(k % 9, k / 9, BlockShape::SHAPE_9_1, rotation)) continue;
            trial.SetBoard(k % 9, k / 9, BlockShape::SHAPE_9_1, rotation);
            bool covers = true;
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    covers = covers && trial.board[corner.second + dy][corner.first + dx] == 1;
            if (covers) return {k % 9, k / 9};
        }
        // Callers test the first number for being negative before using the anchor.
        return {-1, -1};
    }

    // Holds the data folder as well as the dumps and the screenshot that the scripts write.
    fs::path dir;
    Json table;
};

// Wraps a script that is known in advance. The lambda keeps its own copy, because the table
// outlives the string passed in.
std::function<std::string(WindowShots&)> Fixed(std::string script) {
    return [script](WindowShots&) { return script; };
}

// Tests refer to a row by its position, so the list must be the same at every call; it is built
// once, and the returned reference stays valid.
const std::vector<Window>& Windows() {
    static const std::vector<Window> windows = {
        {"menu",
         Player::RETURNING,
         Fixed(kMenu),
         "Main(Clone)",
         {"main-play", "main-rank", "main-setting", "main-achievement", "main-debug", "main-hint"}},
        {"game screen",
         Player::RETURNING,
         Fixed(std::string(kRound) + "drag tray 0 to 4 4\nwait 1.5\n"),
         "Game(Clone)",
         {"main-setting", "game-score", "game-best", "game-undo", "game-hint"}},
        {"game screen with a hint",
         Player::RETURNING,
         Fixed(std::string(kRound) + "hint\nwait 0.3\n"),
         "Game(Clone)",
         {"main-setting", "game-score", "game-best", "game-hint"}},
        {"settings from the menu",
         Player::RETURNING,
         Fixed(std::string(kMenu) + "tap Main(Clone)/BtnSetting\nwait 1\n"),
         "Setting(Clone)",
         {"setting-title", "setting-music", "setting-sound", "setting-vibration", "setting-rank",
          "setting-achievement", "setting-teaching", "common-close"}},
        {"settings from a round",
         Player::RETURNING,
         Fixed(std::string(kRound) + "tap Game(Clone)/BtnSetting\nwait 1\n"),
         "Setting(Clone)",
         {"setting-title", "setting-music", "setting-sound", "setting-vibration", "setting-rank",
          "setting-achievement", "setting-home", "setting-restart", "common-close"}},
        {"confirmation",
         Player::RETURNING,
         Fixed(
             std::string(kRound) +
             "tap Game(Clone)/BtnSetting\nwait 1\ntap Setting(Clone)/Main/GameButtons/BtnRestart\nwait 1\n"),
         "Confirm(Clone)",
         {"confirm-title", "confirm-restart", "common-ok", "common-cancel"}},
        {"game end with revival",
         Player::RETURNING,
         [](WindowShots& t) { return t.RoundEnd(false); },
         "GameEnd(Clone)",
         {"game-end-title", "game-end-score", "game-end-revive", "game-end-revive-tip", "game-end-home",
          "game-end-restart"}},
        {"game end after a hint",
         Player::RETURNING,
         [](WindowShots& t) { return t.RoundEnd(false, true); },
         "GameEnd(Clone)",
         {"game-end-title", "game-end-score", "game-end-revive", "game-end-home", "game-end-restart"}},
        {"game end without revival",
         Player::RETURNING,
         [](WindowShots& t) { return t.RoundEnd(true); },
         "GameEnd(Clone)",
         {"game-end-title", "game-end-score", "game-end-home", "game-end-restart"}},
        {"props window",
         Player::RETURNING,
         Fixed(std::string(kRound) + "tap Game(Clone)/Root/Btn_Rotate/Btn_Props\nwait 1\n"),
         "PropsUIWindow(Clone)",
         {"props-title", "props-tip", "props-get-free"}},
        {"level-up",
         Player::DAY_TOTAL_499,
         Fixed(std::string(kRound) + "drag tray 0 to 4 4\nwait 1.5\n"),
         "LevelUp(Clone)",
         {"level-up-title", "level-up-continue", "level-1"}},
        {"treasure",
         Player::DAY_TOTAL_3499,
         Fixed(std::string(kRound) + "drag tray 0 to 4 4\nwait 1.5\n"),
         "OpenTreasure(Clone)",
         {"open-treasure-title", "props-title", "common-ok"}},
        {"guide step 0", Player::NEW, Fixed(kRound), kGuide, {"newb-guide-step0", "guide-skip"}},
        {"guide step 1",
         Player::NEW,
         Fixed(std::string(kRound) + kSkip),
         kGuide,
         {"newb-guide-step1", "guide-skip"}},
        {"guide step 2",
         Player::NEW,
         Fixed(std::string(kRound) + kSkip + kSkip),
         kGuide,
         {"newb-guide-step2", "guide-skip"}},
        {"guide's closing window",
         Player::NEW,
         Fixed(std::string(kRound) + kSkip + kSkip + kSkip),
         "Guide4(Clone)",
         {"guide-finish-title", "guide-finish", "guide-start"}},
        {"introduction",
         Player::RETURNING,
         Fixed(std::string(kMenu) + "tap Main(Clone)/BtnRank\nwait 1\n"),
         "Introduction(Clone)",
         {"introduction-title", "introduction-page1", "introduction-clear", "introduction-next"}},
        {"toast",
         Player::RETURNING,
         Fixed(std::string(kMenu) +
               "tap Main(Clone)/BtnRank\nwait 1\ntap Introduction(Clone)/Main/Panels/Page1/BtnClear\n"
               "tap Introduction(Clone)/Main/BtnNext\nwait 0.5\n"),
         "Toast(Clone)",
         {"username-not-null"}},
        {"rank",
         Player::RETURNING,
         Fixed(std::string(kMenu) +
               "tap Main(Clone)/BtnRank\nwait 1\ntap Introduction(Clone)/Main/BtnNext\nwait 0.5\n"
               "tap Introduction(Clone)/Main/BtnNext\nwait 0.5\n"
               "tap Introduction(Clone)/Main/BtnNext\nwait 1\n"),
         "Rank(Clone)",
         {"rank-title", "rank-tab-score-day-total", "rank-tab-score-day-highest", "rank-tab-score-total",
          "rank-tab-score-highest", "rank-title-score-day-total", "rank-unreachable", "rank-offline",
          "rank-share", "rank-edit-name", "common-close"}},
        {"trophies",
         Player::RETURNING,
         Fixed(std::string(kMenu) + "tap Main(Clone)/BtnAchievement\nwait 1\n"),
         "Achievement(Clone)",
         {"achievement-title", "achievement-tip"}},
        {"debug panel",
         Player::RETURNING,
         Fixed(std::string(kMenu) + "tap Main(Clone)/BtnTest\nwait 1\n"),
         "Test(Clone)",
         {"debug-title", "debug-toggle-block", "common-close"}},
    };
    return windows;
}

TEST_P(WindowShots, ShowsItsMainTexts) {
    const Window& w = Windows()[std::get<0>(GetParam())];
    // Built before the run below, as RoundEnd plays the game itself and each Run wipes the data
    // folder. Its planning runs use the returning player, so a row that calls it must name that
    // player too, or its script would be replayed on a different store.
    const std::string script = w.script(*this);
    const std::string png = Path("window.png");
    // Screenshot and dump follow each other with no wait between them, so the boxes in the one can
    // be looked up in the other.
    ASSERT_TRUE(Run(w.player, script + "screenshot " + png + "\ndump " + Path("window.json") + "\n"));
    Check(w, Read("window.json"), png);
}

INSTANTIATE_TEST_SUITE_P(All, WindowShots,
                         ::testing::Combine(::testing::Range<std::size_t>(0, Windows().size()),
                                            ::testing::Values("domestic", "oversea")),
                         [](const auto& info) {
                             std::string name = Windows()[std::get<0>(info.param)].name;
                             // gtest takes only letters, digits and underscores in a test name, so
                             // "guide's closing window" becomes guide_s_closing_window. Names must
                             // also be unique: two rows that differ only in punctuation would
                             // clash.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name + "_" + std::get<1>(info.param);
                         });

}  // namespace
