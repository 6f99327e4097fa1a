// The game binary run twice with one seed and one script, each on a fresh data folder, writes the
// same dumps and the same log, byte for byte: the deal, the effects' random stream, the timers,
// the made-up desktop user's device id and everything the archive keeps follow from the seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/HeadlessRun.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The guided first game, then a prepared round with two clears, and the settings window.
std::string Script(const fs::path& dir) {
    const std::string dump = "dump " + (dir / "dump").string();
    return "wait 1\ntap Main(Clone)/BtnPlay\nwait 1.5\n" + dump + "1.json\n" +
           "drag tray 1 to 4 4\nwait 4\ndrag tray 1 to 3 3\nwait 4\ndrag tray 1 to 4 3\nwait 4\n" +
           "tap Guide4(Clone)/Panel/BtnStart\nwait 1.5\n" + dump + "2.json\n" +
           "setup 111111110 111111110 000000000 000000000 000000000 000000000 000000000 000000000 "
           "000000000 SHAPE_1_1:0 SHAPE_2_1:90 SHAPE_3_1:0\nwait 0.5\n" +
           "drag tray 0 to 8 0\nwait 0.2\n" + dump + "3.json\nwait 2\n" + "drag tray 0 to 8 1\nwait 2\n" +
           "tap Game(Clone)/BtnSetting\nwait 1\n" + dump + "4.json\n";
}

TEST(Determinism, TwoRunsOfOneSeedAndScriptWriteTheSameDumpsAndLog) {
    Testing::TempFolder folder;
    std::string first[6];
    for (int run = 0; run < 2; ++run) {
        const fs::path dir = folder / ("run" + std::to_string(run));
        fs::create_directories(dir / "data");
        const auto result = Testing::RunCubrik(dir, Script(dir), " --log " + (dir / "game.log").string());
        ASSERT_EQ(result.status, 0) << result.errors;
        // The log, the four dumps and the player's store with the device id.
        std::string texts[6] = {Testing::TempFolder::ReadFile(dir / "game.log")};
        texts[5] = Testing::TempFolder::ReadFile(dir / "data" / "preferences.json");
        for (int i = 1; i <= 4; ++i)
            texts[i] = Testing::TempFolder::ReadFile(dir / ("dump" + std::to_string(i) + ".json"));
        for (int i = 0; i < 6; ++i) {
            ASSERT_FALSE(texts[i].empty()) << "output " << i << " of run " << run;
            if (run == 0) {
                first[i] = texts[i];
                continue;
            }
            // The dumps name their own folder; only that may differ.
            std::string expected = first[i];
            for (std::size_t at; (at = expected.find("run0")) != std::string::npos;)
                expected.replace(at, 4, "run1");
            EXPECT_TRUE(texts[i] == expected) << (i == 0   ? "the log"
                                                  : i == 5 ? "the store"
                                                           : "dump " + std::to_string(i))
                                              << " differs";
        }
    }
}

}  // namespace
