// A test against a real cubrik-server in a temporary folder: the game's client points at it,
// players of other devices log in and upload, and the game binary can then run headless against
// the same server.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "online/RankManager.h"
#include "online/ZolvoAppApi.h"
#include "online/ZolvoAppConstant.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoAppInteraction.h"
#include "online/ZolvoSystem.h"
#include "platform/DeploymentSettings.h"
#include "platform/net/CurlHttp.h"
#include "progress/ArchiveManager.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/MemoryPreferenceStore.h"
#include "tests/support/ProcessState.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"

namespace Testing {

class LocalBackendTest : public ::testing::Test {
protected:
    LocalBackendTest() {
        using namespace ZolvoAppSDK::ZolvoAppBase::Scripts;
        ResetProcessState();
        EXPECT_GT(server.Port(), 0) << "cubrik-server did not start";
        base = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
        for (auto* setting : {&ZolvoAppConstant::BASE_API_DEBUG, &ZolvoAppConstant::BASE_API_DEBUG_CN})
            *setting = base;
        ZolvoAppApi::SetHttp(&http);
        ZolvoAppInteraction::SetRunMode(ZolvoRunMode::DESKTOP_DEVELOPMENT, nullptr);
    }
    ~LocalBackendTest() override { ResetProcessState(); }

    /// Runs the client's replies until none is outstanding.
    void Settle() {
        for (int i = 0; i < 1000 && http.Pending() > 0; ++i) {
            http.Wait(10);
            http.Poll();
        }
        ASSERT_EQ(http.Pending(), 0u);
    }

    /// A domestic player of another device, logged in with a fresh archive kept in store; the
    /// caller plays and uploads, then lets go of the store.
    void LogIn(Platform::MemoryPreferenceStore& store, const std::string& deviceId) {
        using namespace ZolvoAppSDK::ZolvoAppBase::Scripts;
        ResetProcessState();
        ZolvoAppApi::SetHttp(&http);
        ZolvoAppInteraction::SetRunMode(ZolvoRunMode::DESKTOP_DEVELOPMENT, nullptr);
        for (auto* setting : {&ZolvoAppConstant::BASE_API_DEBUG, &ZolvoAppConstant::BASE_API_DEBUG_CN})
            *setting = base;
        Main::ArchiveManager::UseStore(&store);
        ASSERT_TRUE(Main::ArchiveManager::Initialize().Ok());
        {
            ZolvoSystem system;
            system.SetDesktopDeviceId(deviceId);
            system.initialize(nlohmann::ordered_json::parse(R"({"isOversea": false})"));
            Settle();
        }
        ASSERT_GT(ZolvoAppEnvironment::uid, 0);
    }

    /// Deployment settings in the game's data folder that send every environment to the server.
    void PointGameAtServer(const std::filesystem::path& data) const {
        nlohmann::ordered_json settings = nlohmann::ordered_json::object();
        for (const char* key : {"BASE_API_DEBUG", "BASE_API_DEBUG_CN", "BASE_API_STAGING",
                                "BASE_API_STAGING_CN", "BASE_API_PRODUCTION", "BASE_API_PRODUCTION_CN"})
            settings[key] = base;
        std::ofstream(data / "settings.json") << settings.dump();
    }

    /// The game binary online in the desktop mode over game.Path(). The server refuses
    /// signatures from far off its own time, so the game's clock starts now.
    HeadlessRun RunGameOnline(const std::string& script) const {
        char now[32];
        const std::time_t seconds = std::time(nullptr);
        std::strftime(now, sizeof(now), "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&seconds));
        return RunCubrik(game.Path(), script, " --run-mode desktop --clock " + std::string(now));
    }

    TempFolder serverFolder;
    ServerProcess server{serverFolder.Path().string()};
    Platform::Net::CurlHttp http;
    std::string base;
    TempFolder game;
};

}  // namespace Testing
