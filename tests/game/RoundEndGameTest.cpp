// The end of a round through the real game binary, headless: the debug panel's squares-only
// deal fills four corners of the board without a clear, the fifth square fits nowhere and the
// game-end screen opens; the revival empties one half and the round goes on. In the hosted mode
// the revival waits for the host's answer, which the script gives with "host".
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSquares =
    "wait 0.5\ntap Main(Clone)/BtnTest\nwait 0.3\ntap Test(Clone)/Main/ItemBlock/Toggle\n"
    "tap Test(Clone)/Main/BtnClose\nwait 0.5\ntap Main(Clone)/BtnPlay\nwait 1.5\n";
// After the game has told the host it is ready, as a host answers.
constexpr const char* kHostedUser =
    "wait 0.1\n"
    R"(host NativeSetUserInfo {"environment":{"env":"debug","isOversea":false}})"
    "\n";
constexpr const char* kRevived =
    R"(host NativeShowRewardVideoAd {"isSuccess":1,"channel":"tarn_resurgence"})";
constexpr const char* kRefused =
    R"(host NativeShowRewardVideoAd {"isSuccess":0,"channel":"tarn_resurgence"})";
const std::string kEnd = "GameEnd(Clone)/Main/";

class RoundEndGame : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cubrik-roundend-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    /// Runs the script from a returning player's fresh data folder. Hosted runs keep the host's
    /// line open (a closed line drops the calls) and write the calls into calls.txt.
    ::testing::AssertionResult Run(const std::string& script) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        if (!Testing::StoreReturningPlayer(dir / "data")) return ::testing::AssertionFailure() << "no store";
        if (!hosted) {
            const Testing::HeadlessRun run = Testing::RunCubrik(dir, script);
            if (run.status == 0) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "exit " << run.status << ": " << run.errors;
        }
        std::ofstream(dir / "run.script") << script;
        const std::string command = std::string(CUBRIK_BINARY_DIR) + "/bin/cubrik --headless --script " +
                                    (dir / "run.script").string() + " --seed 7 --clock 2026-03-07T23:50:00Z" +
                                    " --data-dir " + (dir / "data").string() + " --run-mode hosted >" +
                                    (dir / "calls.txt").string() + " 2>" + (dir / "stderr.txt").string();
        // Our end of its stdin stays open until the game has exited.
        int line[2];
        if (pipe(line) != 0) return ::testing::AssertionFailure() << "no pipe";
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(line[0], STDIN_FILENO);
            close(line[0]);
            close(line[1]);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(line[0]);
        int raw = -1;
        if (pid > 0) waitpid(pid, &raw, 0);
        close(line[1]);
        if (WIFEXITED(raw) && WEXITSTATUS(raw) == 0) return ::testing::AssertionSuccess();
        std::ifstream in(dir / "stderr.txt");
        std::stringstream errors;
        errors << in.rdbuf();
        return ::testing::AssertionFailure() << "exit " << raw << ": " << errors.str();
    }
    std::string Dump(const std::string& name) const { return "dump " + (dir / name).string() + "\n"; }
    nlohmann::json Read(const std::string& name) const {
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in);
    }
    std::string Start() const { return std::string(hosted ? kHostedUser : "") + kSquares; }

    /// The drag that puts a dumped 3 x 3 square over the cells right of and below corner: its
    /// anchor is the corner the rotation turned the square's first cell to.
    static std::string Cover(const nlohmann::json& piece, int slot, int x, int y) {
        const int r = piece["rotation"];
        x += r == 90 || r == 180 ? 2 : 0;
        y += r == 180 || r == 270 ? 2 : 0;
        return "drag tray " + std::to_string(slot) + " to " + std::to_string(x) + " " + std::to_string(y) +
               "\nwait 0.3\n";
    }

    /// The script up to the last drop of a round that ends: squares in four corners, none
    /// completing a line, so the tray's last two squares fit nowhere.
    std::string PlayToTheEnd() {
        EXPECT_TRUE(Run(Start() + Dump("first.json")));
        const auto first = Read("first.json")["tray"];
        EXPECT_EQ(first.size(), 3u);
        std::string drops;
        const int corners[][2] = {{1, 1}, {5, 1}, {1, 5}};
        for (int i = 0; i < 3 && i < static_cast<int>(first.size()); ++i)
            drops += Cover(first[i], 0, corners[i][0], corners[i][1]);
        drops += "wait 1\n";
        EXPECT_TRUE(Run(Start() + drops + Dump("second.json")));
        const auto second = Read("second.json");
        EXPECT_EQ(second["tray"].size(), 3u) << "a fresh deal: " << second["board"].dump();
        if (second["tray"].empty()) return drops;
        std::string last = Cover(second["tray"][0], 0, 5, 5);
        return drops + last.substr(0, last.find("wait"));
    }

    static std::vector<std::string> Rows(const nlohmann::json& dump) { return dump["board"]; }
    static bool HalfEmpty(const std::vector<std::string>& rows, bool columns) {
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                if ((columns ? x : y) >= 4 && rows[y][x] != '0') return false;
        return true;
    }

    fs::path dir;
    bool hosted = false;
};

const std::vector<std::string> kFourSquares = {
    "000000000", "011101110", "011101110", "011101110", "000000000",
    "011101110", "011101110", "011101110", "000000000",
};

TEST_F(RoundEndGame, TheFifthSquareFitsNowhereAndTheRevivalEmptiesOneHalf) {
    const std::string play = PlayToTheEnd();
    ASSERT_TRUE(Run(Start() + play + "wait 0.8\n" + Dump("pause.json") + "wait 0.3\n" + Dump("end.json") +
                    "tap " + kEnd + "BtnResurgence\nwait 1.5\n" + Dump("revived.json")));
    const auto pause = Read("pause.json");
    EXPECT_EQ(Rows(pause), kFourSquares);
    EXPECT_EQ(pause["round"]["over"], true);
    EXPECT_TRUE(pause["gameEnd"].is_null()) << "the screen waits a second";

    const auto end = Read("end.json");
    ASSERT_TRUE(end["gameEnd"].is_object());
    EXPECT_EQ(end["gameEnd"]["shown"], true);
    EXPECT_EQ(end["gameEnd"]["resurgence"], true);
    EXPECT_EQ(end["gameEnd"]["newRecord"], false);
    EXPECT_EQ(end["gameEnd"]["score"], std::to_string(end["roundScore"].get<int>()));
    EXPECT_EQ(end["round"]["canResurgence"], false);
    EXPECT_EQ(end["archive"]["score"]["score_total"], end["roundScore"]) << "booked at the first end";

    const auto revived = Read("revived.json");
    EXPECT_EQ(revived["gameEnd"]["shown"], false);
    EXPECT_EQ(revived["round"]["over"], false);
    EXPECT_EQ(revived["tray"].size(), 2u) << "the tray is untouched";
    const auto rows = Rows(revived);
    EXPECT_TRUE(HalfEmpty(rows, true) != HalfEmpty(rows, false)) << revived["board"].dump();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(rows[y][x], kFourSquares[y][x]) << "the other quarter stays";
}

TEST_F(RoundEndGame, HostedRevivalWaitsForTheHostsAnswer) {
    hosted = true;
    const std::string play = PlayToTheEnd();
    ASSERT_TRUE(Run(Start() + play + "wait 1.2\ntap " + kEnd + "BtnResurgence\nwait 0.5\n" +
                    Dump("asked.json") + kRefused + "\nwait 0.2\n" + Dump("refused.json") + kRevived +
                    "\nwait 1\n" + Dump("revived.json")));
    const auto asked = Read("asked.json");
    EXPECT_EQ(asked["gameEnd"]["shown"], true) << "no answer yet";
    EXPECT_EQ(Rows(asked), kFourSquares);
    const auto refused = Read("refused.json");
    EXPECT_EQ(refused["gameEnd"]["shown"], true);
    EXPECT_EQ(refused["gameEnd"]["resurgence"], true) << "the player may ask again";
    EXPECT_EQ(Rows(refused), kFourSquares);
    const auto revived = Read("revived.json");
    EXPECT_EQ(revived["gameEnd"]["shown"], false);
    EXPECT_NE(Rows(revived), kFourSquares);

    std::ifstream in(dir / "calls.txt");
    std::stringstream calls;
    calls << in.rdbuf();
    EXPECT_NE(
        calls.str().find(
            R"({"type":"call","method":"gameShowRewardVideoAd","args":["{\"channel\":\"tarn_resurgence\"}"]})"),
        std::string::npos)
        << calls.str();
}

TEST_F(RoundEndGame, TheHostCommandIsCheckedWithTheScript) {
    for (const char* line :
         {"host NativeNothing {}", "host NativeShowRewardVideoAd {\"isSuccess\":", "host"}) {
        std::ofstream(dir / "bad.script") << "wait 0.1\n" << line << "\n";
        fs::create_directories(dir / "data");
        const Testing::HeadlessRun run = Testing::RunCubrik(dir, std::string("wait 0.1\n") + line + "\n");
        EXPECT_EQ(run.status, 2) << line;
        EXPECT_NE(run.errors.find("run.script:2:"), std::string::npos) << run.errors;
    }
}

}  // namespace
