// Which folder holds the player's files, for every combination of option and environment.
#include "platform/DataFolder.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/TempFolder.h"

namespace {

using Platform::DataFolder;

// Checks how the data folder is chosen, created and locked. Env turns a map into the lookup
// function that Resolve and Prepare take, so each case supplies its own variables; the map is
// captured by copy because the returned function outlives the parameter. An absent name gives
// nullopt while a name mapped to empty text gives that text, which lets the table tell unset from
// empty. The creation and lock tests work on real folders inside a TempFolder.
DataFolder::Environment Env(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        const auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(DataFolder, Precedence) {
    struct Case {
        std::optional<std::string> option;
        std::map<std::string, std::string> env;
        const char* expected;
    };
    // Rows run from the strongest source to the weakest: option, CUBRIK_DATA_DIR, XDG_DATA_HOME,
    // HOME. Empty counts as unset, so CUBRIK_DATA_DIR "" with XDG_DATA_HOME "/x" gives
    // "/x/cubrik". A relative XDG_DATA_HOME is passed over, while a relative option is kept as
    // given.
    const Case cases[] = {
        {"/opt/d", {{"CUBRIK_DATA_DIR", "/c"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/opt/d"},
        {"rel/dir", {}, "rel/dir"},
        {std::nullopt, {{"CUBRIK_DATA_DIR", "/c"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/c"},
        {"", {{"CUBRIK_DATA_DIR", "/c"}}, "/c"},
        {std::nullopt, {{"CUBRIK_DATA_DIR", ""}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/cubrik"},
        {std::nullopt, {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}}, "/h/.local/share/cubrik"},
        {std::nullopt, {{"XDG_DATA_HOME", "relative"}, {"HOME", "/h"}}, "/h/.local/share/cubrik"},
        {std::nullopt, {{"HOME", "/h"}}, "/h/.local/share/cubrik"},
    };
    for (const auto& c : cases) {
        auto folder = DataFolder::Resolve(c.option, Env(c.env));
        ASSERT_TRUE(folder.Ok()) << folder.ErrorMessage();
        EXPECT_EQ(folder.Value(), c.expected);
    }
    auto none = DataFolder::Resolve(std::nullopt, Env({}));
    ASSERT_FALSE(none.Ok());
    EXPECT_NE(none.ErrorMessage().find("--data-dir"), std::string::npos);
}

TEST(DataFolder, PrepareCreatesTheFolderOrSaysWhyNot) {
    Testing::TempFolder temp;
    auto made = DataFolder::Prepare(std::nullopt, Env({{"XDG_DATA_HOME", temp.Path().string() + "/share"}}));
    ASSERT_TRUE(made.Ok()) << made.ErrorMessage();
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "share/cubrik"));

    // A regular file stands where a parent folder is needed, so file/sub cannot be created,
    // whatever rights the test runs with.
    Testing::TempFolder::WriteFile(temp / "file", "x");
    auto blocked = DataFolder::Prepare((temp / "file/sub").string(), Env({}));
    ASSERT_FALSE(blocked.Ok());
    EXPECT_NE(blocked.ErrorMessage().find((temp / "file/sub").string()), std::string::npos);
}

TEST(DataFolder, OneLockAtATime) {
    Testing::TempFolder temp;
    DataFolder::LockAttempt held = DataFolder::TakeLock(temp.Path());
    ASSERT_TRUE(held.lock) << held.problem;
    // A lock belongs to one opening of the folder, so a second taker in this process is refused
    // as another process would be.
    DataFolder::LockAttempt second = DataFolder::TakeLock(temp.Path());
    EXPECT_FALSE(second.lock);
    EXPECT_TRUE(second.inUse);
    EXPECT_NE(second.problem.find("is in use by another Cubrik"), std::string::npos) << second.problem;
    held.lock.reset();
    EXPECT_TRUE(DataFolder::TakeLock(temp.Path()).lock);

    DataFolder::LockAttempt missing = DataFolder::TakeLock(temp / "none");
    EXPECT_FALSE(missing.lock);
    // inUse stays false here, which lets a caller tell a folder that cannot be locked from one
    // that somebody else holds.
    EXPECT_FALSE(missing.inUse);
    EXPECT_NE(missing.problem.find((temp / "none").string()), std::string::npos);
}

}  // namespace
