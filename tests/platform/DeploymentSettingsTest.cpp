// Settings as file and environment leave them: the defaults, the override order, and bad files or variables
// refused whole with a message that names the culprit, leaving every value as it was.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/DeploymentSettings.h"
#include "tests/support/TempFolder.h"

using Platform::DeploymentSettings;
using Testing::TempFolder;

// Builds DeploymentSettings objects from defaults, files, environment lookups and single Set
// calls, and reads them back through Get and Port. Values are held as text under fixed names; a
// later source overrides an earlier one, so a caller loads the file first and applies the
// environment after it. LoadFile, ApplyEnvironment and Set return false for a bad value and put
// the reason in the error string. No state is shared between tests, as the settings are ordinary
// objects.
TEST(DeploymentSettings, DefaultsPointAtTheLocalServerWithItsDevelopmentPairs) {
    const DeploymentSettings settings;
    for (const char* name : {"BASE_API_DEBUG", "BASE_API_STAGING_CN", "BASE_API_PRODUCTION"}) {
        EXPECT_EQ(settings.Get(name), "http://127.0.0.1:8787/");
    }
    EXPECT_EQ(settings.Get("BASIC_AUTH_USERNAME_DEBUG").size(), 11u);
    EXPECT_EQ(settings.Get("BASIC_AUTH_PASSWORD_DEBUG").size(), 9u);
    EXPECT_EQ(settings.Get("BASIC_AUTH_USERNAME_PRODUCTION").size(), 28u);
    EXPECT_EQ(settings.Get("BASIC_AUTH_PASSWORD_PRODUCTION").size(), 28u);
    EXPECT_EQ(settings.Port(), 8787);
}

TEST(DeploymentSettings, FileThenEnvironmentOverride) {
    TempFolder folder;
    TempFolder::WriteFile(folder / "settings.json",
                          R"({"BASE_API_DEBUG": "https://api.example.test/v1", "SERVER_PORT": "9000"})");
    DeploymentSettings settings;
    std::string error;
    ASSERT_TRUE(settings.LoadFile((folder / "settings.json").string(), error)) << error;
    // A base address gains its trailing slash so relative paths join under it.
    EXPECT_EQ(settings.Get("BASE_API_DEBUG"), "https://api.example.test/v1/");
    // The file has to give the port as a string; Port turns it into a number.
    EXPECT_EQ(settings.Port(), 9000);

    // A variable's name is the setting's name with CUBRIK_ in front.
    const std::map<std::string, std::string> environment = {{"CUBRIK_SERVER_PORT", "9100"},
                                                            {"CUBRIK_PACKAGE_ID_BRISKO", "com.example.game"}};
    // The lookup is passed in, so the test does not depend on the real process environment. A null
    // pointer stands for a variable that is not set.
    ASSERT_TRUE(settings.ApplyEnvironment(error, [&](const char* name) -> const char* {
        const auto it = environment.find(name);
        return it == environment.end() ? nullptr : it->second.c_str();
    })) << error;
    EXPECT_EQ(settings.Port(), 9100);
    EXPECT_EQ(settings.Get("PACKAGE_ID_BRISKO"), "com.example.game");
    // No variable was given for this setting, so the file's value stays.
    EXPECT_EQ(settings.Get("BASE_API_DEBUG"), "https://api.example.test/v1/");
}

TEST(DeploymentSettings, MissingFileChangesNothing) {
    TempFolder folder;
    DeploymentSettings settings;
    std::string error;
    // A missing file counts as success, unlike one that is there but cannot be parsed.
    EXPECT_TRUE(settings.LoadFile((folder / "absent.json").string(), error));
    EXPECT_EQ(settings.Get("SERVER_PORT"), "8787");
}

TEST(DeploymentSettings, BadFilesAreRefusedWholeAndLeaveEveryValue) {
    // Each file goes with a part of the message it must produce. Two of them put a good
    // BASE_API_DEBUG before the bad member, so they fail the last check if members are applied one
    // by one. The port 70000 is a number but above 65535, the highest there is.
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"SERVER_PORT": 9000})", "must be a string"},
        {R"({"BASE_API_DEBUG": "https://ok.test/", "NO_SUCH_SETTING": "x"})", "unknown setting"},
        {R"({"BASE_API_DEBUG": "https://ok.test/", "SERVER_PORT": "70000"})", "SERVER_PORT"},
        {R"({"BASE_API_DEBUG": "ftp://files.test/"})", "http"},
        {R"({"BANNER_SWITCH_KEY": "remote_banner"})", "_show_banner"},
        {R"({"BASIC_AUTH_PASSWORD_DEBUG": ""})", "must not be empty"},
        {R"({"DESKTOP_ENVIRONMENT": "prod"})", "debug, staging or production"},
        {R"({"HOST_ORIGINS": "https://host.test/games"})", "HOST_ORIGINS"},
        {R"({"HOST_ORIGINS": "https://a.test *"})", "HOST_ORIGINS"},
        {R"({"HOST_ORIGINS": "host.test"})", "HOST_ORIGINS"},
    };
    TempFolder folder;
    for (const auto& [text, reason] : cases) {
        TempFolder::WriteFile(folder / "settings.json", text);
        // A new object for each file, so that the default address below is really the starting
        // value.
        DeploymentSettings settings;
        std::string error;
        EXPECT_FALSE(settings.LoadFile((folder / "settings.json").string(), error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << " -> " << error;
        EXPECT_EQ(settings.Get("BASE_API_DEBUG"), "http://127.0.0.1:8787/") << text;
    }
}

TEST(DeploymentSettings, HostOriginsAreAListOfOriginsAndNoneByDefault) {
    DeploymentSettings settings;
    EXPECT_TRUE(DeploymentSettings::SplitOrigins(settings.Get("HOST_ORIGINS")).empty());
    std::string error;
    // Blanks and commas both separate origins; the blanks at the ends and the double one yield no
    // empty entries.
    ASSERT_TRUE(
        settings.Set("HOST_ORIGINS", " https://host.test,http://127.0.0.1:8080  https://[::1]:9 ", error))
        << error;
    EXPECT_EQ(DeploymentSettings::SplitOrigins(settings.Get("HOST_ORIGINS")),
              (std::vector<std::string>{"https://host.test", "http://127.0.0.1:8080", "https://[::1]:9"}));
}

TEST(DeploymentSettings, BadEnvironmentValueNamesTheVariable) {
    DeploymentSettings settings;
    std::string error;
    EXPECT_FALSE(settings.ApplyEnvironment(error, [](const char* name) -> const char* {
        // Wrapped in std::string to compare the characters; two plain pointers would be compared
        // by address.
        return std::string(name) == "CUBRIK_SERVER_PORT" ? "eighty" : nullptr;
    }));
    // The message has the name with its prefix, as the person setting the variable knows it.
    EXPECT_NE(error.find("CUBRIK_SERVER_PORT"), std::string::npos);
    EXPECT_EQ(settings.Port(), 8787);
}
