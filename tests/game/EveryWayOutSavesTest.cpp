// The ways a desktop ends the game without its back key: SIGTERM, SIGINT and SIGHUP sent to the
// real binary, headless, while the settings window is open over a round in rotate mode. Each
// one saves what the back key would (the switch flipped in the open window, which otherwise
// reaches storage only when the window closes) and ends the run at once with status 0.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/FilePreferenceStore.h"
#include "tests/support/GameProcess.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/TempFolder.h"

namespace {

using Json = nlohmann::json;

// Rotate mode on, then the music switch flipped in the settings window left open.
constexpr const char* kChanges =
    "wait 0.5\ntap Main(Clone)/BtnPlay\nwait 1.5\ntap rotate\nwait 0.3\ntap Game(Clone)/BtnSetting\n"
    "wait 0.5\ntap Setting(Clone)/Main/ItemMusic/Toggle\nwait 0.3\n";

struct Stored {
    Json archive;
    Json round;
};

Stored ReadStore(const std::filesystem::path& dataDir) {
    Platform::FilePreferenceStore store(dataDir);
    return {Json::parse(store.GetString("CubrikArchive", "null")),
            Json::parse(store.GetString("CubrikRound", "null"))};
}

bool Logged(const std::filesystem::path& log, const std::string& line) {
    std::ifstream in(log);
    for (std::string text; std::getline(in, text);)
        if (text.find(line) != std::string::npos) return true;
    return false;
}

TEST(EveryWayOut, EachEndingSignalSavesLikeTheBackKeyAndEndsTheRun) {
    const struct {
        int number;
        const char* name;
    } signals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& s : signals) {
        SCOPED_TRACE(s.name);
        Testing::TempFolder dir;
        ASSERT_TRUE(Testing::StoreReturningPlayer(dir / "data"));
        Testing::GameProcess game(dir.Path(), "signalled",
                                  std::string(kChanges) + "dump " + (dir / "ready.json").string() +
                                      "\nwait 3600\ndump " + (dir / "late.json").string() + "\n",
                                  {"--log", (dir / "log.txt").string()});
        const Json ready = game.WaitForJson(dir / "ready.json");
        ASSERT_TRUE(ready.is_object()) << game.Errors();
        ASSERT_EQ(ready["archive"]["setting"]["music"], false) << "the switch is flipped in memory";
        ASSERT_EQ(ReadStore(dir / "data").archive["setting"]["music"], true) << "and not yet stored";

        game.Signal(s.number);
        EXPECT_EQ(game.Wait(), 0) << game.Errors();
        EXPECT_FALSE(std::filesystem::exists(dir / "late.json")) << "the run ends at the signal";
        const Stored stored = ReadStore(dir / "data");
        EXPECT_EQ(stored.archive["setting"]["music"], false);
        EXPECT_EQ(stored.round["rotate_mode"], true);
        EXPECT_TRUE(Logged(dir / "log.txt", std::string("Closing: ") + s.name));
    }
}

}  // namespace
