// A run pinned to another day (--clock) still logs in at the real server: its requests carry the
// machine's time, which the server checks against its own, while the game clock stands where it
// was put. Without that the server refuses every request of such a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/HeadlessRun.h"
#include "tests/support/LocalBackendTest.h"

namespace {

using Json = nlohmann::ordered_json;

class PinnedClockOnlineTest : public Testing::LocalBackendTest {};

TEST_F(PinnedClockOnlineTest, AGameClockMonthsAwayStillLogsIn) {
    const auto data = game.Path() / "data";
    std::filesystem::create_directories(data);
    PointGameAtServer(data);
    const auto dumpFile = game.Path() / "after.json";
    const auto logFile = game.Path() / "game.log";
    // RunCubrik pins the game clock to 2026-03-07T23:50:00Z, far outside the server's window.
    const auto run = Testing::RunCubrik(game.Path(), "settle 20\ndump " + dumpFile.string() + "\n",
                                        " --run-mode desktop --log " + logFile.string());
    ASSERT_EQ(run.status, 0) << run.errors;
    std::ifstream in(dumpFile);
    const Json dump = Json::parse(in);
    // The name check runs only once the login has given the player a user id.
    const std::string name = dump["archive"].value("username", "");
    EXPECT_EQ(name.rfind("User", 0), 0u) << dump["archive"].dump();
    EXPECT_GT(name.size(), 4u);
    const std::string log = Testing::TempFolder::ReadFile(logFile);
    EXPECT_EQ(log.find("loginInByDeviceId failed"), std::string::npos) << log;
}

}  // namespace
