// Saving never syncs the disk on the frame thread: the real game binary, headless under strace,
// plays drops (each saves the archive and the kept round) and flips a switch that only the save on
// the way out stores. Every fsync of the data folder comes from another thread, and the stored
// file holds the last save, so quitting waited for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/FilePreferenceStore.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/TempFolder.h"

namespace {

using Json = nlohmann::json;

TEST(SavesOffTheFrame, NoFsyncOnTheFrameThreadAndQuittingWaitsForTheLastSave) {
    if (std::system("command -v strace > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is missing (scripts/install-deps installs it)";
    Testing::TempFolder dir;
    ASSERT_TRUE(Testing::StoreReturningPlayer(dir / "data"));
    const std::string script =
        "wait 0.5\ntap Main(Clone)/BtnPlay\nwait 1.5\ndrag tray 0 to 0 0\nwait 0.3\n"
        "drag tray 0 to 4 4\nwait 0.3\ndrag tray 0 to 0 5\nwait 0.3\n"
        "tap Game(Clone)/BtnSetting\nwait 0.5\ntap Setting(Clone)/Main/ItemMusic/Toggle\n"
        "wait 0.3\ndump " +
        (dir / "end.json").string() + "\nkey back\nwait 1\n";
    std::ofstream(dir / "run.script") << script;
    const std::string trace = (dir / "trace.txt").string();
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 strace -f -y -qq -e trace=execve,fsync,fdatasync -o " + trace + " " +
        CUBRIK_BINARY_DIR + "/bin/cubrik --headless --script " + (dir / "run.script").string() +
        " --seed 7 --data-dir " + (dir / "data").string() + " 2> " + (dir / "stderr.txt").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << Testing::TempFolder::ReadFile(dir / "stderr.txt");

    // Each line starts with the thread's id; the game's main thread is the one that ran execve.
    std::ifstream in(trace);
    long frameThread = 0;
    std::map<long, int> dataSyncs;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        long thread = 0;
        std::string call;
        words >> thread >> call;
        if (call.rfind("execve(", 0) == 0 && frameThread == 0) frameThread = thread;
        // A dump is the test's own file, written where the script asks for it.
        if ((call.rfind("fsync(", 0) == 0 || call.rfind("fdatasync(", 0) == 0) &&
            line.find((dir / "data").string()) != std::string::npos)
            ++dataSyncs[thread];
    }
    ASSERT_NE(frameThread, 0) << "no execve in the trace";
    int syncs = 0;
    for (const auto& [thread, count] : dataSyncs) syncs += count;
    EXPECT_GE(syncs, 2) << "each save syncs its file and the folder";
    EXPECT_EQ(dataSyncs.count(frameThread), 0u) << dataSyncs[frameThread] << " syncs on the frame thread";

    const Json end = Json::parse(Testing::TempFolder::ReadFile(dir / "end.json"));
    Platform::FilePreferenceStore store(dir / "data");
    EXPECT_EQ(Json::parse(store.GetString("CubrikArchive", "null"), nullptr, false)["setting"]["music"],
              false)
        << "the save on the way out";
    EXPECT_EQ(Json::parse(store.GetString("CubrikRound", "null"), nullptr, false)["score"],
              end["roundScore"]);
}

}  // namespace
