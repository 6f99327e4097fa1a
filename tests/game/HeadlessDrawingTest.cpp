// A headless run draws a frame only for a screenshot; the frames between only advance what drawing
// advances (faces painted at their shown size once a size holds, their ageing). The pictures of a
// script must come out byte for byte as those of a run that draws every frame: mid-tween, at rest,
// after a long wait in which unused faces age out, and over a round with its effects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/HeadlessRun.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
    const char* name;
    const char* before;  // the script lines that lead to it
};

// The menu sliding in and at rest, the round sliding in, a drop with its clear, the settings
// window scaling in and at rest, and the menu again after its faces have aged out.
const std::vector<Shot> kShots = {
    {"menu-moving", "wait 0.1\n"},
    {"menu", "wait 1\n"},
    {"round-moving", "tap Main(Clone)/BtnPlay\nwait 0.3\n"},
    {"round", "wait 1.5\n"},
    {"drop", "drag tray 1 to 4 4\nwait 0.1\n"},
    {"settings-moving", "wait 2\ntap Game(Clone)/BtnSetting\nwait 0.1\n"},
    {"settings", "wait 1\n"},
    {"after-a-while", "tap Setting(Clone)/Main/BtnClose\nwait 5\n"},
};

std::string Script(const fs::path& dir) {
    std::string script;
    for (const Shot& shot : kShots)
        script += std::string(shot.before) + "screenshot " +
                  (dir / (std::string(shot.name) + ".png")).string() + "\n";
    return script;
}

Testing::HeadlessRun RunShots(const fs::path& dir, bool drawEveryFrame) {
    fs::create_directories(dir / "data");
    if (drawEveryFrame) setenv("CUBRIK_DRAW_EVERY_FRAME", "1", 1);
    auto run = Testing::RunCubrik(dir, Script(dir));
    unsetenv("CUBRIK_DRAW_EVERY_FRAME");
    return run;
}

TEST(HeadlessDrawing, ScreenshotsAreTheSameWhenOnlyTheyAreDrawn) {
    Testing::TempFolder folder;
    const fs::path drawn = folder / "drawn", skipped = folder / "skipped";
    const auto every = RunShots(drawn, true);
    ASSERT_EQ(every.status, 0) << every.errors;
    const auto some = RunShots(skipped, false);
    ASSERT_EQ(some.status, 0) << some.errors;
    for (const Shot& shot : kShots) {
        const std::string file = std::string(shot.name) + ".png";
        const std::string a = Testing::TempFolder::ReadFile(drawn / file);
        ASSERT_FALSE(a.empty()) << file;
        EXPECT_TRUE(a == Testing::TempFolder::ReadFile(skipped / file)) << file << " differs";
    }
}

}  // namespace
