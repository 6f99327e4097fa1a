// Starting the online wiring from a temporary data folder: the desktop start with its settings file and kept
// device id, and the start refused with a reason for bad settings or a missing host.
#include <gtest/gtest.h>

#include "online/OnlineServices.h"
#include "online/ZolvoAppConstant.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoAppInteraction.h"
#include "platform/net/CurlHttp.h"
#include "tests/support/MemoryPreferenceStore.h"
#include "tests/support/TempFolder.h"

using namespace ZolvoAppSDK::ZolvoAppBase::Scripts;
using Testing::TempFolder;

namespace {

// Each test writes settings.json into the fixture's folder, builds its options from that same
// folder and hands both to OnlineServices::Start with an in-memory store, so the file has to be on
// disk before Start runs. A start that succeeds also sets process-wide values, which the tests
// read back through static members. The destructor resets the run mode and settings, so one test's
// start does not colour the next.
class OnlineServicesTest : public ::testing::Test {
protected:
    ~OnlineServicesTest() override {
        ZolvoAppInteraction::SetRunMode(ZolvoRunMode::UNHOSTED, nullptr);
        ZolvoAppEnvironment::ApplySettings(Platform::DeploymentSettings());
    }
    // runMode and hostSocket stay unset, so a test gets the default start unless it fills them in.
    // The transport is passed as a factory, and each call of it makes a new CurlHttp.
    OnlineOptions Options() const {
        OnlineOptions options;
        options.dataFolder = folder.Path();
        options.makeHttp = [] { return std::make_unique<Platform::Net::CurlHttp>(); };
        return options;
    }
    TempFolder folder;
    Platform::MemoryPreferenceStore store;
};

}  // namespace

TEST_F(OnlineServicesTest, DesktopStartAppliesTheDataFoldersSettingsAndKeepsTheDeviceId) {
    // A loopback address keeps the test independent of any outside server.
    TempFolder::WriteFile(folder / "settings.json", R"({"BASE_API_DEBUG_CN": "http://127.0.0.1:9/"})");
    auto started = OnlineServices::Start(Options(), &store);
    ASSERT_TRUE(started.Ok()) << started.ErrorMessage();
    EXPECT_EQ(started.Value()->RunMode(), ZolvoRunMode::DESKTOP_DEVELOPMENT);
    EXPECT_EQ(ZolvoAppInteraction::RunMode(), ZolvoRunMode::DESKTOP_DEVELOPMENT);
    EXPECT_EQ(ZolvoAppConstant::BASE_API_DEBUG_CN, "http://127.0.0.1:9/");
    EXPECT_TRUE(store.saved.contains(ZolvoSystem::DEVICE_ID_KEY));
    EXPECT_EQ(ZolvoSystem::instance, &started.Value()->System());
    started.Value()->Poll();
}

TEST_F(OnlineServicesTest, BadSettingsOrAMissingHostStopTheStartWithAReason) {
    struct Case {
        const char* file;
        std::optional<std::string> runMode;
        std::optional<std::string> socket;
        const char* reason;
    };
    // The reason is only a part of the expected message. "[]" parses as JSON but is not an object,
    // so it is refused as a whole rather than for one key.
    const Case cases[] = {
        {R"({"RUN_MODE": "mobile"})", std::nullopt, std::nullopt, "RUN_MODE"},
        {"{}", "sideways", std::nullopt, "--run-mode"},
        {"{}", "hosted", "/nonexistent/cubrik-host.sock", "cannot connect"},
        {"[]", std::nullopt, std::nullopt, "bad settings"},
    };
    for (const Case& c : cases) {
        TempFolder::WriteFile(folder / "settings.json", c.file);
        OnlineOptions options = Options();
        options.runMode = c.runMode;
        options.hostSocket = c.socket;
        const auto started = OnlineServices::Start(options, &store);
        ASSERT_FALSE(started.Ok()) << c.file;
        EXPECT_NE(started.ErrorMessage().find(c.reason), std::string::npos) << started.ErrorMessage();
    }
    // The settings are an empty object here, which leaves the null factory as the reason to
    // refuse.
    OnlineOptions noTransport = Options();
    noTransport.makeHttp = nullptr;
    TempFolder::WriteFile(folder / "settings.json", "{}");
    const auto started = OnlineServices::Start(noTransport, &store);
    ASSERT_FALSE(started.Ok());
    EXPECT_NE(started.ErrorMessage().find("no HTTP transport"), std::string::npos) << started.ErrorMessage();
}
