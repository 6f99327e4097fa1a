// The game binary in the hosted run mode over --host-socket: the test listens on a Unix socket
// as the host would and holds the opening of the line protocol with the real game.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/GameProcess.h"
#include "tests/support/HostLineEnd.h"
#include "tests/support/TempFolder.h"

namespace {

using Json = nlohmann::ordered_json;

/// Listens on path; the fd, or -1.
int Listen(const std::string& path) {
    sockaddr_un address{};
    // A path that fills sun_path completely is refused too, since the last byte must stay free for
    // the terminating zero.
    if (path.size() >= sizeof(address.sun_path)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address.sun_family = AF_UNIX;
    // Copies no terminator; the zeroes from the initialisation of address end the path.
    std::memcpy(address.sun_path, path.c_str(), path.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(HostedSocketGame, TheGameConnectsAsksItsConfigurationAndTogglesTheBanner) {
    Testing::TempFolder dir;
    const std::string path = (dir / "host.sock").string();
    // Must come before the game is started, so that its connect finds a listener; the connection
    // then waits in the backlog until it is accepted.
    const int listening = Listen(path);
    ASSERT_GE(listening, 0) << path;

    Testing::GameProcess game(dir.Path(), "hosted", "wait 3600\n",
                              {"--run-mode", "hosted", "--host-socket", path});
    pollfd incoming{listening, POLLIN, 0};
    // Bounds the wait to a minute, where accept4 alone would block for good if the game never
    // connected.
    ASSERT_EQ(::poll(&incoming, 1, 60000), 1) << "the game never connected\n" << game.Errors();
    Testing::HostLineEnd host(::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC));
    ::close(listening);

    // Two configuration queries and the end of the start-up, in any order among themselves.
    std::map<std::string, Json> queries;
    bool initCompleted = false;
    // Queries are counted by distinct key, so a repeated one only replaces its id. Lines of other
    // kinds are read and passed over.
    while (queries.size() < 2 || !initCompleted) {
        const Json line = host.Read();
        ASSERT_FALSE(line.is_null()) << game.Errors();
        if (line["type"] == "remote_config") {
            EXPECT_TRUE(line["id"].is_number_integer() && line["id"].get<std::int64_t>() > 0) << line;
            queries[line["key"]] = line["id"];
        } else if (line == Json::parse(R"({"type":"call","method":"gameInitCompleted","args":[]})")) {
            initCompleted = true;
        }
    }
    // Checked before the answers are built, because operator[] on a missing key would insert a
    // null id.
    ASSERT_TRUE(queries.contains("remote_cubrik_show_banner"));
    ASSERT_TRUE(queries.contains("remote_interstitial_ad_interval"));

    ASSERT_TRUE(host.Write(Json{
        {"type", "remote_config"}, {"id", queries["remote_interstitial_ad_interval"]}, {"value", "45"}}));
    ASSERT_TRUE(host.Write(
        Json{{"type", "remote_config"}, {"id", queries["remote_cubrik_show_banner"]}, {"value", "1"}}));
    // The single argument is a string holding JSON, so its key order and spacing must match
    // exactly. With ordered_json the order of the outer keys counts as well.
    const Json toggle = Json::parse(
        R"({"type":"call","method":"gameToggleBanner","args":["{\"status\":1,\"channel\":\"default\"}"]})");
    // Other calls may come before the toggle, but a line of another type, such as a third
    // configuration query, fails the test.
    for (Json line = host.Read();; line = host.Read()) {
        ASSERT_FALSE(line.is_null()) << "no banner call\n" << game.Errors();
        ASSERT_EQ(line["type"], "call") << line;
        if (line == toggle) break;
    }
}

}  // namespace
