// The guide's settings hint through the real game binary: the first level-up of a returning
// player points a finger at the settings button once the window closes; pressing the button
// answers it for good, so a later level-up brings no hint.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/FilePreferenceStore.h"
#include "tests/support/HeadlessFixture.h"

namespace {

namespace fs = std::filesystem;

class SettingsHint : public Testing::HeadlessFixture {
protected:
    SettingsHint() : HeadlessFixture("cubrik-settings-hint") {}

    /// A returning player one point short of today's first level (the game clock's day is 3-8).
    void StorePlayer(bool answered) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        std::ifstream in(fs::path(CUBRIK_SOURCE_DIR) / "resources/archive.json");
        auto archive = nlohmann::ordered_json::parse(in);
        archive["newbie"]["force_guide_count"] = 3;
        archive["newbie"]["force_guide_finished"] = true;
        archive["newbie"]["guide_displaylevel"] = answered;
        archive["score"]["score_day_total"] = {{"date", "3-8"}, {"value", 499}};
        Platform::FilePreferenceStore store(dir / "data");
        store.SetString("CubrikArchive", archive.dump());
        ASSERT_TRUE(store.Save());
    }
    ::testing::AssertionResult Run(const std::string& script) { return RunScript(script); }
    /// A drop on the empty board (every dealt piece fits with its anchor in the middle) takes
    /// the day total over the line; then the level-up window's close button.
    std::string LevelUpAndClose() {
        return std::string(Testing::START_ROUND) + "drag tray 0 to 4 4\nwait 1.5\n" + Dump("levelup.json") +
               "tap LevelUp(Clone)/Main/BtnClose\nwait 0.5\n" + Dump("closed.json");
    }
};

TEST_F(SettingsHint, FirstLevelUpPointsAtSettingsUntilTheButtonIsPressed) {
    const std::string script =
        LevelUpAndClose() + "tap Game(Clone)/BtnSetting\nwait 0.5\n" + Dump("answered.json");
    StorePlayer(false);
    ASSERT_TRUE(Run(script));
    const auto levelup = Read("levelup.json");
    ASSERT_TRUE(WindowOpen(levelup, "LevelUp(Clone)")) << levelup["windows"].dump();
    EXPECT_FALSE(levelup["guide"]["fingers"]["setting"]) << "only once the window has closed";

    const auto closed = Read("closed.json");
    EXPECT_FALSE(WindowOpen(closed, "LevelUp(Clone)"));
    EXPECT_TRUE(closed["guide"]["fingers"]["setting"]);
    EXPECT_TRUE(closed["guide"]["mask"]);
    EXPECT_TRUE(closed["guide"]["hints"]["force_or_setting"].is_string());
    EXPECT_FALSE(closed["archive"]["newbie"]["guide_displaylevel"]);

    const auto answered = Read("answered.json");
    EXPECT_FALSE(answered["guide"]["fingers"]["setting"]);
    EXPECT_FALSE(answered["guide"]["mask"]);
    EXPECT_TRUE(answered["guide"]["hints"]["force_or_setting"].is_null());
    EXPECT_TRUE(answered["archive"]["newbie"]["guide_displaylevel"]);
    EXPECT_TRUE(Stored()["newbie"]["guide_displaylevel"]) << "saved at once";
}

TEST_F(SettingsHint, AnsweredHintNeverReturns) {
    const std::string script = LevelUpAndClose();
    StorePlayer(true);
    ASSERT_TRUE(Run(script));
    ASSERT_TRUE(WindowOpen(Read("levelup.json"), "LevelUp(Clone)"));
    const auto closed = Read("closed.json");
    EXPECT_FALSE(closed["guide"]["fingers"]["setting"]);
    EXPECT_FALSE(closed["guide"]["mask"]);
}

}  // namespace
