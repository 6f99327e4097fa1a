// The menu, the settings window and the round's buttons reached and pressed by keys alone, through
// the real game binary headless, in both languages: Tab walks only what the top screen or window
// shows, each stop a button or a switch, Enter opens the settings, Space flips a switch that is saved
// on closing, closing gives the focus back to the settings button, Enter on Play starts a round, and
// there a tray key ends the focus and plays the piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/HeadlessFixture.h"

namespace {

using Json = nlohmann::json;

struct Language {
    const char* name;
    const char* region;
};

class KeyboardReach : public Testing::HeadlessFixture, public ::testing::WithParamInterface<Language> {
protected:
    KeyboardReach() : HeadlessFixture(std::string("cubrik-keys-") + GetParam().name) {}

    ::testing::AssertionResult Run(const std::string& script) {
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directories(dir / "data");
        if (!Testing::StoreReturningPlayer(dir / "data")) return ::testing::AssertionFailure() << "no store";
        return RunScript(script, std::string(" --region ") + GetParam().region);
    }
    /// count Tabs, a dump after each, named prefix0.json …
    std::string Walk(const std::string& prefix, int count) const {
        std::string s;
        for (int i = 0; i < count; ++i) s += "key tab\n" + Dump(prefix + std::to_string(i) + ".json");
        return s;
    }
    static std::string Tabs(std::size_t count) {
        std::string s;
        for (std::size_t i = 0; i < count; ++i) s += "key tab\n";
        return s;
    }
    static const Json* Object(const Json& dump, const std::string& path) {
        for (const Json& o : dump["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    }
    /// The stops of one lap of Tab, checked: each a shown button or switch under the window given,
    /// none twice before the lap closes.
    std::vector<std::string> Lap(const std::string& prefix, int count, const std::string& under) {
        std::vector<std::string> stops;
        for (int i = 0; i < count; ++i) {
            const Json dump = Read(prefix + std::to_string(i) + ".json");
            if (!dump["focus"].is_string()) {
                ADD_FAILURE() << prefix << i << ": no focus";
                return stops;
            }
            const std::string path = dump["focus"];
            if (!stops.empty() && path == stops.front()) return stops;
            EXPECT_EQ(std::find(stops.begin(), stops.end(), path), stops.end()) << path << " twice in a lap";
            EXPECT_EQ(path.rfind(under, 0), 0u) << path << " is not in " << under;
            const Json* o = Object(dump, path);
            EXPECT_TRUE(o && (o->contains("button") || o->contains("isOn"))) << path << " is no button";
            stops.push_back(path);
        }
        ADD_FAILURE() << prefix << ": the lap did not close in " << count << " stops";
        return stops;
    }
    /// Rows top to bottom, each left to right: a stop lies below the one before it, or beside it
    /// (within half its height) and to its right. The places are those of the lap's first dumps.
    void ExpectReadingOrder(const std::string& prefix, const std::vector<std::string>& stops) {
        for (std::size_t i = 1; i < stops.size(); ++i) {
            const Json before = Read(prefix + std::to_string(i - 1) + ".json");
            const Json after = Read(prefix + std::to_string(i) + ".json");
            const Json* a = Object(before, stops[i - 1]);
            const Json* b = Object(after, stops[i]);
            ASSERT_TRUE(a && b && a->contains("rect"));
            const double ay = (*a)["position"][1], by = (*b)["position"][1];
            const double half = ((*a)["rect"][3].get<double>() - (*a)["rect"][1].get<double>()) / 2;
            const bool below = by >= ay + half;
            const bool beside = std::abs(by - ay) < half && (*b)["position"][0] > (*a)["position"][0];
            EXPECT_TRUE(below || beside) << stops[i] << " " << (*b)["position"] << " after " << stops[i - 1]
                                         << " " << (*a)["position"];
        }
    }
    static std::size_t IndexOf(const std::vector<std::string>& stops, const std::string& path) {
        const auto at = std::find(stops.begin(), stops.end(), path);
        EXPECT_NE(at, stops.end()) << path << " not reached";
        return static_cast<std::size_t>(at - stops.begin());
    }
};

TEST_P(KeyboardReach, MenuSettingsAndRoundByKeysAlone) {
    const std::string menu = "Main(Clone)/", setting = "Setting(Clone)/";
    const std::string access = setting + "Access/", music = setting + "Main/ItemMusic/Toggle";
    // One run to learn each lap: the menu's, the settings window's, its access page's.
    ASSERT_TRUE(Run("wait 1\n" + Walk("menu", 16) + "tap Main(Clone)/BtnSetting\nwait 0.6\n" +
                    Walk("set", 16) + "tap Setting(Clone)/Main/BtnAccess\nwait 0.3\n" + Walk("acc", 10) +
                    "key back\n"));
    const std::vector<std::string> menuLap = Lap("menu", 16, menu);
    const std::vector<std::string> setLap = Lap("set", 16, setting + "Main/");
    const std::vector<std::string> accLap = Lap("acc", 10, access);
    ASSERT_FALSE(HasFailure());
    for (const std::string& path : {menu + "BtnPlay", menu + "BtnSetting"}) IndexOf(menuLap, path);
    for (const std::string& path : {music, setting + "Main/BtnClose"}) IndexOf(setLap, path);
    IndexOf(accLap, access + "ItemReduceMotion/Toggle");
    IndexOf(accLap, access + "BtnBack");
    ExpectReadingOrder("menu", menuLap);
    ExpectReadingOrder("set", setLap);
    ExpectReadingOrder("acc", accLap);

    // Keys alone: open the settings, switch the music off, the access page and back, close.
    const std::size_t toSetting = IndexOf(menuLap, menu + "BtnSetting") + 1;
    const std::size_t toMusic = IndexOf(setLap, music) + 1;
    const std::size_t musicToClose =
        (IndexOf(setLap, setting + "Main/BtnClose") + setLap.size() - IndexOf(setLap, music)) % setLap.size();
    const std::size_t settingToPlay =
        (IndexOf(menuLap, menu + "BtnPlay") + menuLap.size() - IndexOf(menuLap, menu + "BtnSetting")) %
        menuLap.size();
    ASSERT_TRUE(Run("wait 1\n" + Tabs(toSetting) + Dump("ring.json") + "screenshot " +
                    (dir / "menu-ring.png").string() + "\nkey enter\nwait 0.6\n" + Dump("opened.json") +
                    Tabs(toMusic) + "key space\nwait 0.1\n" + Dump("flipped.json") + "screenshot " +
                    (dir / "window-ring.png").string() + "\n" + Tabs(musicToClose) + "key enter\nwait 0.6\n" +
                    Dump("closed.json") + Tabs(settingToPlay) + "key enter\nwait 1.5\n" + "key tab\n" +
                    Dump("round-ring.json") + "key 1\n" + Dump("lifted.json") + "key back\n"));
    const Json ring = Read("ring.json"), opened = Read("opened.json"), flipped = Read("flipped.json");
    const Json closed = Read("closed.json"), roundRing = Read("round-ring.json"),
               lifted = Read("lifted.json");
    EXPECT_EQ(ring["focus"], menu + "BtnSetting");
    EXPECT_TRUE(WindowOpen(opened, "Setting(Clone)"));
    EXPECT_TRUE(opened["focus"].is_null()) << "the button under the window shows no ring";
    EXPECT_EQ(flipped["focus"], music);
    ASSERT_NE(Object(flipped, music), nullptr);
    EXPECT_EQ((*Object(flipped, music))["isOn"], false);
    EXPECT_FALSE(WindowOpen(closed, "Setting(Clone)"));
    EXPECT_EQ(closed["focus"], menu + "BtnSetting") << "the focus comes back to the button that opened it";
    EXPECT_EQ(Stored()["setting"]["music"], false);
    EXPECT_TRUE(WindowOpen(roundRing, "Game(Clone)"));
    ASSERT_TRUE(roundRing["focus"].is_string());
    EXPECT_EQ(roundRing["focus"].get<std::string>().rfind("Game(Clone)/", 0), 0u) << roundRing["focus"];
    EXPECT_TRUE(lifted["focus"].is_null()) << "a tray key ends the focus";
    EXPECT_NE(lifted["cells"].dump().find("\"landing\""), std::string::npos)
        << "the piece is lifted with its preview";
}

INSTANTIATE_TEST_SUITE_P(Languages, KeyboardReach,
                         ::testing::Values(Language{"cn", "domestic"}, Language{"en", "oversea"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
