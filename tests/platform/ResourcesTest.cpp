// Resource lookup: the game's own folder is found without set-up, paths resolve with or without
// an extension, and a missing or escaping path is an error that names it.
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace {

using Platform::Resources;

// The root is static state shared by the tests of this process, so the destructor clears it again.
// Its body runs before the member folder is destroyed, so the lookup has already let go of that
// folder by then.
class ResourcesTest : public ::testing::Test {
protected:
    ~ResourcesTest() override { Resources::SetRoot({}); }
    Testing::TempFolder root;
};

// No root is set here on purpose. The test depends on the fixture having cleared what an earlier
// test set.
TEST_F(ResourcesTest, BuildFindsTheGamesResources) {
    auto folder = Resources::Root();
    ASSERT_TRUE(folder.Ok()) << folder.ErrorMessage();
    auto archive = Resources::ReadText("archive");
    ASSERT_TRUE(archive.Ok()) << archive.ErrorMessage();
    EXPECT_NE(archive.Value().find("\"score_day_total\""), std::string::npos);
}

TEST_F(ResourcesTest, PathsResolveWithTheKnownExtensions) {
    std::filesystem::create_directories(root / "Localization");
    Testing::TempFolder::WriteFile(root / "plain", "p");
    Testing::TempFolder::WriteFile(root / "Localization/en.json", "{\"ok\":\"OK\"}");
    Testing::TempFolder::WriteFile(root / "achievement_scroll_data.txt", "t");
    // "both" and "both.json" exist side by side, and the cases below expect "exact": a file with
    // the exact name wins over one with an added extension.
    Testing::TempFolder::WriteFile(root / "both", "exact");
    Testing::TempFolder::WriteFile(root / "both.json", "json");
    Resources::SetRoot(root.Path());
    struct Case {
        const char* path;
        const char* text;
    };
    const Case cases[] = {{"plain", "p"},
                          {"Localization/en", "{\"ok\":\"OK\"}"},
                          {"achievement_scroll_data", "t"},
                          {"both", "exact"}};
    for (const auto& c : cases) {
        auto text = Resources::ReadText(c.path);
        ASSERT_TRUE(text.Ok()) << c.path << ": " << text.ErrorMessage();
        EXPECT_EQ(text.Value(), c.text);
    }
}

TEST_F(ResourcesTest, MissingAndEscapingPathsAreErrors) {
    std::filesystem::create_directories(root / "inside");
    Testing::TempFolder::WriteFile(root / "secret", "s");
    Resources::SetRoot(root / "inside");
    // The file "secret" really exists beside the root, so a resolver that simply followed the ".."
    // parts would read it and fail the test.
    const char* bad[] = {"Localization/cn", "", "../secret", "a/../../secret", "/etc/hostname"};
    for (const char* path : bad) {
        auto text = Resources::ReadText(path);
        ASSERT_FALSE(text.Ok()) << path;
        // Even the empty path has to show up in the message, as a pair of quotes.
        const std::string quoted = std::string(1, '"').append(path).append(1, '"');
        EXPECT_NE(text.ErrorMessage().find(quoted), std::string::npos) << text.ErrorMessage();
    }
    // The missing folder is reported by the read that follows, which must name the folder.
    Resources::SetRoot(root / "gone");
    auto gone = Resources::ReadText("archive");
    ASSERT_FALSE(gone.Ok());
    EXPECT_NE(gone.ErrorMessage().find((root / "gone").string()), std::string::npos) << gone.ErrorMessage();
}

}  // namespace
