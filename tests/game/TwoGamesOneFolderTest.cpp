// Two real games on one data folder: while the first runs, a second one, headless or in a
// window, says the folder is in use by another Cubrik and leaves with a non-zero status without
// touching the store; once the first is killed the folder is free again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/GameProcess.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int EXIT_FOLDER_IN_USE = 3;

TEST(TwoGamesOneFolder, TheSecondGameSaysTheFolderIsInUseAndLeaves) {
    Testing::TempFolder dir;
    ASSERT_TRUE(Testing::StoreReturningPlayer(dir / "data"));

    Testing::GameProcess first(dir.Path(), "first",
                               "wait 0.5\ndump " + (dir / "ready.json").string() + "\nwait 3600\n");
    ASSERT_FALSE(first.WaitForJson(dir / "ready.json").is_null()) << first.Errors();
    const std::string before = Testing::TempFolder::ReadFile(dir / "data/preferences.json");

    // The second one plays and saves on its way out; none of it may reach the folder.
    const std::string quitting = "wait 0.5\ntap Main(Clone)/BtnPlay\nwait 1\nkey back\nwait 0.5\n";
    const Testing::HeadlessRun headless = Testing::RunCubrik(dir.Path(), quitting);
    EXPECT_EQ(headless.status, EXIT_FOLDER_IN_USE);
    EXPECT_NE(headless.errors.find("is in use by another Cubrik"), std::string::npos) << headless.errors;
    EXPECT_NE(headless.errors.find((dir / "data").string()), std::string::npos) << "names the folder";

    // In a window (with no screen to show its message box on, the text still goes to stderr).
    const std::string windowed =
        "SDL_VIDEODRIVER=dummy DISPLAY= WAYLAND_DISPLAY= " + std::string(CUBRIK_BINARY_DIR) +
        "/bin/cubrik --data-dir " + (dir / "data").string() + " 2>" + (dir / "window.stderr").string();
    const int raw = std::system(windowed.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == EXIT_FOLDER_IN_USE) << raw;
    EXPECT_NE(Testing::TempFolder::ReadFile(dir / "window.stderr").find("is in use by another Cubrik"),
              std::string::npos);
    EXPECT_EQ(Testing::TempFolder::ReadFile(dir / "data/preferences.json"), before);

    // The kernel lets go of a killed game's lock: the next game plays.
    first.Kill();
    const Testing::HeadlessRun after = Testing::RunCubrik(dir.Path(), quitting);
    EXPECT_EQ(after.status, 0) << after.errors;
    EXPECT_NE(Testing::TempFolder::ReadFile(dir / "data/preferences.json"), before) << "its back key saved";
}

}  // namespace
