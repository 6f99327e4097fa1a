// The game binary hosted over its standard streams, with the test as the host: a host that stops
// reading, or goes away altogether, ends the link and nothing more. The game plays on, drops its
// later calls quietly and saves as it leaves with status 0 (a write to the closed pipe once
// ended it with SIGPIPE). Its script's settle waits for the user info the start-up asked for.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/FilePreferenceStore.h"
#include "tests/support/GameProcess.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/HostLineEnd.h"
#include "tests/support/TempFolder.h"

namespace {

using Json = nlohmann::ordered_json;

const Json kUserInfo = {{"type", "callback"},
                        {"method", "NativeSetUserInfo"},
                        {"json", R"({"uid":-1,"id":42,"environment":{"isOversea":true,"deviceCountry":"US",)"
                                 R"("env":"production"}})"}};

bool HasObject(const nlohmann::json& dump, const std::string& path) {
    for (const auto& object : dump["objects"])
        if (object["path"] == path) return true;
    return false;
}

bool Logged(const std::filesystem::path& log, const std::string& text) {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST(HostGone, TheGamePlaysOnWithoutItsHostAndSavesOnTheWayOut) {
    // The test writes to a game that may have ended; that is a failed write here, not our end.
    ::signal(SIGPIPE, SIG_IGN);
    enum class Host { STOPS_READING, GOES_AWAY };
    const struct {
        const char* name;
        Host host;
    } cases[] = {{"stops reading before the user info", Host::STOPS_READING},
                 {"goes away after the user info", Host::GOES_AWAY}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TempFolder dir;
        ASSERT_TRUE(Testing::StoreReturningPlayer(dir / "data"));
        // A round with a drop (a vibration call to the host), then the music switch flipped in the
        // settings left open: only the save on the way out stores that.
        const std::string script =
            "settle 60\ndump " + (dir / "menu.json").string() +
            "\ntap Main(Clone)/BtnPlay\nwait 1.5\ndrag tray 0 to 4 4\nwait 0.5\n"
            "tap Game(Clone)/BtnSetting\nwait 0.5\ntap Setting(Clone)/Main/ItemMusic/Toggle\n"
            "wait 0.3\nkey back\nwait 1\n";
        Testing::HostPipes pipes;
        Testing::GameProcess game(dir.Path(), "hosted", script,
                                  {"--run-mode", "hosted", "--log", (dir / "log.txt").string()}, &pipes);
        Testing::HostLineEnd host(pipes.fromGame, pipes.toGame);
        // The two configuration queries and the end of the start-up, in any order.
        std::vector<Json> queries;
        bool initCompleted = false;
        while (queries.size() < 2 || !initCompleted) {
            const Json line = host.Read();
            ASSERT_FALSE(line.is_null()) << game.Errors();
            if (line["type"] == "remote_config") queries.push_back(line["id"]);
            initCompleted |= line == Json::parse(R"({"type":"call","method":"gameInitCompleted","args":[]})");
        }
        if (c.host == Host::STOPS_READING) host.CloseRead();
        for (const Json& id : queries)
            ASSERT_TRUE(host.Write({{"type", "remote_config"}, {"id", id}, {"value", "1"}}));
        // Nothing else is on its way now but the user info, which a host takes its time to send.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(host.Write(kUserInfo)) << "the game ended before its user info came";
        if (c.host == Host::GOES_AWAY) {
            host.CloseRead();
            host.CloseWrite();
        }

        EXPECT_EQ(game.Wait(), 0) << game.Errors();
        const nlohmann::json menu =
            nlohmann::json::parse(Testing::TempFolder::ReadFile(dir / "menu.json"), nullptr, false);
        EXPECT_TRUE(HasObject(menu, "Main(Clone)")) << "settle came back before the user info";
        EXPECT_TRUE(Logged(dir / "log.txt", "Host link closed: ")) << game.Errors();
        Platform::FilePreferenceStore store(dir / "data");
        const Json archive = Json::parse(store.GetString("CubrikArchive", "null"), nullptr, false);
        EXPECT_EQ(archive["setting"]["music"], false);
        EXPECT_GT(Json::parse(store.GetString("CubrikRound", "{}"), nullptr, false).value("score", 0), 0)
            << "the drop was played";
    }
}

}  // namespace
