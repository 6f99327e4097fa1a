// cubrik-server admin as an operator runs it, on each deployment's stores while a server serves
// players on them: what it lists, what its changes do to the players' requests and pages, the
// record of actions it keeps, and the messages for commands it cannot run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/net/Crypto.h"
#include "server/BackendServer.h"
#include "server/ScaleBackendStore.h"
#include "server/SqliteBackendStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SignedRequests.h"
#include "tests/support/StoreServers.h"
#include "tests/support/TempFolder.h"

namespace {

using Testing::DeviceId;
using Testing::Send;
using Testing::Session;
using Testing::Signed;
using Reply = Testing::SignedReply;

// What one run of the command left behind. status stays at -1 when the process did not exit by
// itself, for instance when a signal ended it, so it cannot match the 0, 1 or 2 that the tests
// expect.
struct Outcome final {
    int status = -1;
    std::string out, err;
};

// Reads the bytes as they are. A file that cannot be opened gives an empty string and no error.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Each test runs once for "sqlite" and once for "scale". The fixture opens the deployment's store,
// serves players on it inside the test process, and runs the command as a separate process, so
// what an operator changes can reach the server through the shared stores alone.
class Admin : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        Platform::Net::Crypto::InstallAsGuidSource();
        // Collects for the command the same store addresses that this process opens, so both sides
        // work on the same data. Json is the alias declared further down in the class, which
        // member function bodies may use.
        Json settings = Json::object();
        if (GetParam() == "scale") {
            postgres = std::make_unique<Testing::PostgresServer>();
            // Skipping returns from SetUp at once and the test body does not run, so everything
            // below may still be null when TearDown comes.
            if (!postgres->SkipReason().empty()) GTEST_SKIP() << postgres->SkipReason();
            redis = std::make_unique<Testing::RedisServer>();
            if (!redis->SkipReason().empty()) GTEST_SKIP() << redis->SkipReason();
            Server::ScaleBackendStore::Settings stores;
            stores.postgres = postgres->ConnInfo();
            stores.redis = redis->Address();
            stores.timeout = Testing::STORE_DEADLINE;
            stores.watchInterval = std::chrono::milliseconds(100);
            scale = std::make_unique<Server::ScaleBackendStore>(stores);
            settings["SERVER_STORE"] = "scale";
            settings["SERVER_POSTGRES"] = postgres->ConnInfo();
            settings["SERVER_REDIS"] = redis->Address();
            // Written as the bare count of STORE_DEADLINE, so that constant has to count
            // milliseconds for the command and this process to wait equally long.
            settings["SERVER_STORE_TIMEOUT_MS"] = std::to_string(Testing::STORE_DEADLINE.count());
        } else {
            const std::string database = (folder / "server.sqlite3").string();
            sqlite = std::make_unique<Server::SqliteBackendStore>(database);
            settings["SERVER_DATABASE"] = database;
        }
        // RunAdmin passes this folder as --data-dir, so the settings must be on disk before its
        // first call. The unnamed stream closes at the end of its statement, which flushes the
        // file.
        std::filesystem::create_directories(folder / "admin");
        std::ofstream(folder / "admin" / "settings.json") << settings.dump();

        Server::ServerOptions options;
        // Port 0 lets the system pick a free port, so parallel runs do not collide; Bind reports
        // which one it was.
        options.port = 0;
        options.basicAuthUser = Testing::BASIC_USER;
        options.basicAuthPassword = Testing::BASIC_PASSWORD;
        options.log = [](const std::string&) {};
        // Moved on by a test to outlive the pages a server keeps in memory.
        options.now = [this] { return Platform::Clock::Current().UnixSeconds() + later; };
        // One store object fills all three roles. The scale deployment also gives the fourth
        // member as false, while SQLite leaves it at its default.
        const Server::BackendStore stores = scale ? Server::BackendStore{*scale, *scale, *scale, false}
                                                  : Server::BackendStore{*sqlite, *sqlite, *sqlite};
        server = std::make_unique<Server::BackendServer>(stores, options);
        port = server->Bind();
        ASSERT_GT(port, 0);
        server->Start();
    }
    void TearDown() override {
        // Also runs after a skip or a failed assertion in SetUp, hence the null check. The server
        // goes before the stores it was built on, and the PostgreSQL and Redis servers outlast
        // both, as they are destroyed with the fixture.
        if (server) server->Stop();
        server.reset();
        scale.reset();
        sqlite.reset();
    }

    /// cubrik-server admin WORDS on this test's stores, as the operator "olga" behind sudo.
    Outcome RunAdmin(const std::vector<std::string>& words) {
        // Files let the parent simply wait for the child. With pipes, a child that wrote more than
        // the pipe holds would block while nobody reads.
        const auto outPath = folder / "admin.out", errPath = folder / "admin.err";
        std::vector<std::string> argv = {std::string(CUBRIK_BINARY_DIR) + "/bin/cubrik-server", "admin",
                                         "--data-dir", (folder / "admin").string()};
        argv.insert(argv.end(), words.begin(), words.end());
        // The name in SUDO_USER is the one that the log lines are later expected to start with.
        std::vector<std::string> environment = Testing::EnvironmentWith({"SUDO_USER=olga"});
        // These arrays point into the strings of argv and environment, so neither vector may
        // change before execve. They are built before the fork because the server's threads are
        // running: a child of such a process may not allocate memory, as another thread could have
        // held the allocator's lock.
        const std::vector<char*> args = Testing::ExecPointers(argv);
        const std::vector<char*> env = Testing::ExecPointers(environment);
        const pid_t pid = ::fork();
        // The child sends its output to the files and becomes the command. execve returns only on
        // failure; _exit then ends the copy with 127 without running the test process's exit
        // handlers or flushing its buffers a second time.
        if (pid == 0) {
            // Each run reuses the same two files, so O_TRUNC is needed to keep the tail of a
            // longer earlier output out of this one.
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::execve(args[0], args.data(), env.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(outPath), ReadAll(errPath)};
    }

    // Logging in twice under one name reaches the same account, since the device id is made from
    // the name. A refused login is reported with EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    Session Login(const std::string& name) {
        const Reply reply = Send(port, Signed("POST", "/tokens/device", nullptr, DeviceId(name)));
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        return Testing::SessionOf(reply, DeviceId(name));
    }
    Reply Page(const Session& session) { return Send(port, Testing::PageOf(session)); }

    using Json = nlohmann::json;
    // Declared first and so destroyed last, after the store whose database file lies in it.
    Testing::TempFolder folder;
    std::unique_ptr<Testing::PostgresServer> postgres;
    std::unique_ptr<Testing::RedisServer> redis;
    // SetUp fills either sqlite or scale and leaves the other null; the choice of store for the
    // server rests on that.
    std::unique_ptr<Server::SqliteBackendStore> sqlite;
    std::unique_ptr<Server::ScaleBackendStore> scale;
    std::unique_ptr<Server::BackendServer> server;
    // Seconds added to the real time in the server's eyes. The command is a process of its own and
    // does not see this shift.
    std::int64_t later = 0;
    int port = 0;
};

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

// One long story, because the log at the end must list every action in order: adding, dropping or
// moving a RunAdmin call here means changing the expected list too.
TEST_P(Admin, AnOperatorSeesBoardsAndUsersAndEveryChangeReachesThePlayers) {
    const Session ann = Login("ann");
    const Session bob = Login("bob");
    ASSERT_EQ(Send(port, Testing::UploadOf(ann, 700)).status, 200);
    ASSERT_EQ(Send(port, Testing::UploadOf(bob, 900)).status, 200);
    ASSERT_EQ(Page(ann).body["rank_data"].size(), 2u);  // now kept in the server's memory
    const std::string annUid = std::to_string(ann.uid), bobUid = std::to_string(bob.uid);
    const std::string today = Server::BackendServer::DayKey("us", Platform::Clock::Current().UnixSeconds());

    const Outcome top = RunAdmin({"top", "history_sum_score"});
    ASSERT_EQ(top.status, 0) << top.err;
    // The columns are place, uid, score and the name as a quoted string, which is empty because
    // nobody has been renamed yet.
    EXPECT_TRUE(Holds(top.out, "1\t" + bobUid + "\t900\t\"\"\n2\t" + annUid + "\t700\t\"\"\n")) << top.out;
    // Two players are on this board, so the count of 1 in the heading shows that the limit was
    // applied.
    const Outcome daily = RunAdmin({"top", "today_sum_score", today, "--limit", "1"});
    ASSERT_EQ(daily.status, 0) << daily.err;
    EXPECT_TRUE(Holds(daily.out, "today_sum_score " + today + ": 1 entries")) << daily.out;
    const Outcome user = RunAdmin({"user", annUid});
    ASSERT_EQ(user.status, 0) << user.err;
    EXPECT_TRUE(Holds(user.out, "uid " + annUid)) << user.out;
    EXPECT_TRUE(Holds(user.out, "not banned")) << user.out;
    EXPECT_TRUE(Holds(user.out, "history_sum_score\tall time\t700\ntoday_sum_score\t" + today + "\t700\n"))
        << user.out;

    // Bob's forged scores leave every board; the pages a server keeps are read again soon after.
    const Outcome removed = RunAdmin({"remove-scores", bobUid});
    ASSERT_EQ(removed.status, 0) << removed.err;
    // Bob's single upload had put him on the all-time board and on today's board, hence 2.
    EXPECT_TRUE(Holds(removed.out, "removed 2 scores of uid " + bobUid)) << removed.out;
    // The command changed the store without telling the server, whose kept page may still show
    // Bob. Moving the clock by the full page age makes that page too old without any waiting.
    later = Server::BackendServer::PAGE_MAX_AGE_SECONDS;
    for (const char* board : {"history_sum_score", "today_sum_score"}) {
        const Reply page = Send(port, Testing::PageOf(bob, board));
        ASSERT_EQ(page.status, 200) << page.body.dump();
        // Ann's 700 is all that is left. Bob still gets the page with his old token, and a
        // user_rank of 0 says that the asker is not on it.
        ASSERT_EQ(page.body["rank_data"].size(), 1u) << board << page.body.dump();
        EXPECT_EQ(page.body["rank_data"][0]["score"], 700);
        EXPECT_EQ(page.body["user_rank"], 0);
    }
    // Looking up a user is an action too, so this call accounts for one "looked at" line in the
    // log below.
    EXPECT_TRUE(Holds(RunAdmin({"user", bobUid}).out, "0 scores"));
    EXPECT_EQ(Send(port, Testing::UploadOf(bob, 10'000'000)).status, 422)
        << "counted from zero at the removal, a forged total cannot come back at once";

    // The clock is not moved here: unlike a removed score, a ban must hold at the very next
    // request. It closes both ways in, the token Ann already has and a new login from her device.
    ASSERT_EQ(RunAdmin({"ban", annUid}).status, 0);
    const Reply banned = Page(ann);
    EXPECT_EQ(banned.status, 403);
    EXPECT_EQ(banned.body.value("error", ""), "this user is banned");
    EXPECT_EQ(Send(port, Signed("POST", "/tokens/device", nullptr, ann.deviceId)).status, 403);
    EXPECT_EQ(Page(bob).status, 200) << "only Ann is banned";
    EXPECT_TRUE(Holds(RunAdmin({"user", annUid}).out, ", banned,"));
    ASSERT_EQ(RunAdmin({"unban", annUid}).status, 0);
    const Session annAgain = Login("ann");
    EXPECT_EQ(annAgain.uid, ann.uid);

    // The quotes and the Chinese character check two things: the page must return the name
    // unchanged, while the log must escape the quotes.
    const Outcome renamed = RunAdmin({"rename", annUid, "Queen \"Ann\" 安"});
    ASSERT_EQ(renamed.status, 0) << renamed.err;
    // The page was read again, with the old name, after the first shift of the clock, so it takes
    // another full page age to see the new one.
    later = 2 * Server::BackendServer::PAGE_MAX_AGE_SECONDS;
    const Reply page = Page(annAgain);
    ASSERT_EQ(page.body["rank_data"].size(), 1u) << page.body.dump();
    EXPECT_EQ(page.body["rank_data"][0]["user"]["username"], "Queen \"Ann\" 安");

    // Every action, newest first, with who did it.
    const Outcome log = RunAdmin({"log"});
    ASSERT_EQ(log.status, 0) << log.err;
    std::vector<std::string> lines;
    // Each pass adds an empty string and reads into it, so the read that fails at the end leaves
    // one string too many, which pop_back removes.
    for (std::istringstream in(log.out); std::getline(in, lines.emplace_back());) {
    }
    lines.pop_back();
    // Nine actions for the nine runs before this one; the log run does not list itself. The first
    // listing had no --limit and is recorded with the default of 100.
    const std::vector<std::string> expected = {
        "olga: renamed uid " + annUid + " from \"\" to \"Queen \\\"Ann\\\" 安\"",
        "olga: unbanned uid " + annUid,
        "olga: looked at uid " + annUid,
        "olga: banned uid " + annUid,
        "olga: looked at uid " + bobUid,
        "olga: removed 2 scores of uid " + bobUid,
        "olga: looked at uid " + annUid,
        "olga: listed the top 1 of today_sum_score " + today,
        "olga: listed the top 100 of history_sum_score",
    };
    ASSERT_EQ(lines.size(), expected.size()) << log.out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(lines[i].ends_with("\t" + expected[i])) << lines[i];
        EXPECT_TRUE(lines[i].find(" UTC\t") != std::string::npos) << lines[i];
    }
    // A successful change is also reported on standard error, so an empty err is no sign of
    // success; the tests go by the status.
    EXPECT_TRUE(Holds(renamed.err, "cubrik-server admin: olga: renamed uid")) << renamed.err;
}

// The table shows the two kinds of failure: 2 for a command line that is wrong in itself, and 1
// for a well-formed one that names a user who does not exist.
TEST_P(Admin, CommandsItCannotRunSayWhyAndChangeNothing) {
    const Session ann = Login("ann");
    const std::string annUid = std::to_string(ann.uid);
    struct Case {
        std::vector<std::string> words;
        int status;
        std::string message;
    };
    // Limits are tried just outside their range: 0 and 1001 for 1 to 1000, and 65 bytes for a name
    // of at most 64. A day is written without leading zeros, as DayKey writes it, so 2026-03-07 is
    // refused although it is a real date.
    const Case cases[] = {
        {{}, 2, "usage: cubrik-server admin"},
        {{"frob"}, 2, "unknown command: frob"},
        {{"ban"}, 2, "ban takes one uid"},
        {{"ban", annUid, "again"}, 2, "ban takes one uid"},
        {{"unban", "ann"}, 2, "not a uid: ann"},
        {{"remove-scores", "-3"}, 2, "not a uid: -3"},
        {{"ban", "99999999"}, 1, "no user has uid 99999999"},
        {{"user", "99999999"}, 1, "no user has uid 99999999"},
        {{"rename", annUid}, 2, "rename takes a uid and a name"},
        {{"rename", annUid, ""}, 2, "a name must be 1 to 64 bytes of printable UTF-8"},
        {{"rename", annUid, "tab\there"}, 2, "a name must be 1 to 64 bytes"},
        {{"rename", annUid, std::string(65, 'a')}, 2, "a name must be 1 to 64 bytes"},
        {{"top"}, 2, "top needs a board"},
        {{"top", "best"}, 2, "unknown board: best"},
        {{"top", "history_sum_score", "2026-3-7"}, 2, "history_sum_score is an all-time board"},
        {{"top", "today_sum_score", "2026-13-1"}, 2, "not a day: 2026-13-1 (write it like 2026-3-7)"},
        {{"top", "today_sum_score", "2026-03-07"}, 2, "not a day: 2026-03-07"},
        {{"top", "history_sum_score", "--limit", "0"}, 2, "--limit takes a number from 1 to 1000"},
        {{"top", "history_sum_score", "--limit", "1001"}, 2, "--limit takes a number from 1 to 1000"},
        {{"log", "many"}, 2, "log takes a number from 1 to 1000"},
        {{"--verbose", "log"}, 2, "usage: cubrik-server admin"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& word : c.words) shown += word + " ";
        const Outcome outcome = RunAdmin(c.words);
        EXPECT_EQ(outcome.status, c.status) << shown << outcome.err;
        EXPECT_TRUE(Holds(outcome.err, c.message)) << shown << outcome.err;
        // Complaints and usage belong on standard error, so a script that reads the output gets
        // nothing it could take for data.
        EXPECT_EQ(outcome.out, "") << shown;
    }
    EXPECT_EQ(RunAdmin({"log"}).out, "") << "nothing was done, so nothing is recorded";
    // Some refused commands named Ann's uid, among them a ban with one word too many; her page
    // still opens, so none of them took effect halfway.
    EXPECT_EQ(Page(ann).status, 200);
}

// The values arrive as GetParam and also end the test names, as in Deployments/Admin.X/scale, so a
// new one may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Deployments, Admin, ::testing::Values("sqlite", "scale"),
                         [](const auto& info) { return info.param; });
