// The shell on a bare scene: memory store, pinned clock, scripted backend transport, physics,
// the play and shell templates over stand-in atlases, and the start scene's GameScene object.
// The process-wide state is reset around each test, with a domestic player.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/InputRouter.h"
#include "engine/Scene.h"
#include "engine/UIResourceLoadManager.h"
#include "online/CtrManager.h"
#include "online/RankManager.h"
#include "online/ZolvoAppApi.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoAppInteraction.h"
#include "online/ZolvoSystem.h"
#include "platform/ApplicationControl.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/box2d/Physics2D.h"
#include "platform/localization/Localization.h"
#include "play/PlayTemplates.h"
#include "play/TheBlockManager.h"
#include "progress/ArchiveManager.h"
#include "progress/ArchiveValue.h"
#include "shell/Game.h"
#include "shell/GameScene.h"
#include "shell/Main.h"
#include "shell/ShellTemplates.h"
#include "shell/ShellWindows.h"
#include "shell/WindowHost.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/MemoryPreferenceStore.h"
#include "tests/support/ProcessState.h"

namespace Testing {

using Env = ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppEnvironment;

/// Frames for every sprite the templates ask for, without pixels.
inline std::shared_ptr<const Platform::SpriteAtlas> StandInAtlas(const std::string& path) {
    std::vector<Platform::SpriteFrame> frames;
    // All frames share one 100 by 100 rectangle at the origin; the overlap is harmless because no
    // pixels are behind them.
    auto add = [&](std::string name) { frames.push_back({std::move(name), 0, 0, 100, 100}); };
    // Two-digit names from "00" to "88", 81 in all; the list below adds eleven more, making 92
    // frames.
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) add(std::to_string(x) + std::to_string(y));
    for (const char* n : {"000", "slot", "highlight", "shadow", "board", "savebox", "spark", "star", "button",
                          "panel", "white"})
        add(n);
    // The atlas is named by its path without the first six characters; a path shorter than that
    // would make substr throw.
    return std::make_shared<const Platform::SpriteAtlas>(path.substr(6), 1000, 1000, std::move(frames));
}

// Set-up points the process-wide hooks at this object's members, and teardown destroys the scene's
// objects before unhooking them. A test puts archive values in place with Keep or FinishGuide,
// calls StartUp, then advances with Frames or Tap and inspects the store, the log and the scripted
// requests. Nothing moves between those calls, so replies and timers take effect only while frames
// run.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting comes first, so state left by an earlier test is gone and the hooks installed
        // below are not wiped.
        ResetStatics();
        Main::ArchiveManager::UseStore(&store);
        ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppApi::SetHttp(&http);
        ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction::SetRunMode(
            ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoRunMode::DESKTOP_DEVELOPMENT, nullptr);
        Main::CtrManager::UseTimers(&scene.timers());
        Main::WindowHost::Use(&scene, &application);
        Main::WindowHost::setDebugConsole = [this](bool on) { console = on ? 1 : 0; };
        Platform::UIResourceLoadManager::SetAtlasLoader(StandInAtlas);
        TheBlockManager::SetRulesRandom(&rules);
        PlayTemplates::Register(scene);
        Main::ShellTemplates::Register(scene);
        RoundWindows::Register(windows);
        scene.CreateObject(Modules::Game::Scripts::Game::MAIN_CAMERA);
    }

    void TearDown() override {
        // Counting upwards relies on Destroy leaving the root list unchanged until FlushDestroyed;
        // if roots left at once, every second one would be skipped.
        for (std::size_t i = 0; i < scene.rootCount(); ++i) scene.Destroy(scene.GetRoot(i));
        scene.FlushDestroyed();
        RoundWindows::Unregister(windows);
        TheBlockManager::SetRulesRandom(nullptr);
        Platform::UIResourceLoadManager::SetAtlasLoader(nullptr);
        Main::WindowHost::setDebugConsole = nullptr;
        Main::WindowHost::Use(nullptr, nullptr);
        ResetStatics();
    }

    static void ResetStatics() {
        ResetProcessState();
        // Set after the reset, which could otherwise overwrite it.
        Env::SetOversea(false);  // a domestic player unless a test says otherwise
    }

    /// The start scene: archive loaded, then the first frame runs the handshake.
    void StartUp() {
        scene.CreateObject("GameScene").AddComponent<Main::GameScene>();
        Frames(1);
    }
    /// Archive members set before start-up, as a returning player's store holds them.
    void Keep(const std::string& key, nlohmann::ordered_json value) {
        // The archive must be loaded before a member is written. A failed ASSERT leaves only this
        // helper, not the calling test.
        ASSERT_TRUE(Main::ArchiveManager::Initialize());
        Main::ArchiveManager::archive[key] = std::move(value);
    }
    void FinishGuide() {
        ASSERT_TRUE(Main::ArchiveManager::Initialize());
        // Changes one value inside "newbie" and leaves its other members, whereas Keep replaces a
        // whole member.
        Main::ArchiveManager::archive["newbie"]["force_guide_count"] = 3;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Replies and system work are polled before the scene, so it sees their results in the
            // same frame. Frames(30) is half a second of scene time; the pinned clock is not
            // advanced here.
            http.Poll();
            if (auto* system = ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoSystem::instance) system->Poll();
            scene.Frame(1.0 / 60);
        }
    }
    int Logged(const std::string& text) const {
        int n = 0;
        // Counts entries, so one that holds the text twice still adds one.
        for (const auto& entry : log.entries) n += entry.find(text) != std::string::npos;
        return n;
    }
    /// The stored archive, as the next start would read it.
    nlohmann::json Stored() const {
        const std::string text = store.GetString("CubrikArchive");
        // An empty store gives a null value instead of a parse error; malformed text would throw.
        return text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
    }
    void Tap(const std::string& path) {
        Platform::GameObject* o = scene.FindActive(path);
        ASSERT_NE(o, nullptr) << path;
        const Platform::Vector2 at = scene.viewport().WorldToWindow({o->position().x, o->position().y});
        // Press and release are queued in separate frames, so the input sees the pointer go down
        // before it comes up.
        scene.input().QueuePress(0, at);
        Frames(1);
        scene.input().QueueRelease(0, at);
        Frames(1);
    }

    // Members are destroyed in reverse order, so the sink and the clock must stay declared before
    // the scopes that refer to them, and the scene before the physics built on it.
    Platform::MemoryLogSink log;
    Platform::ScopedLogSink logScope{log};
    Platform::ManualClock clock{Platform::DateTime::FromParts(2026, 12, 23, 4, 0, 0)};
    Platform::ScopedClock clockScope{clock};
    Platform::MemoryPreferenceStore store;
    Platform::FakeHttp http;
    Platform::PlainApplicationControl application;
    Platform::SeededRandom rules{11};
    Platform::Scene scene;
    Platform::Physics2D physics{scene};
    ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoSystem system{nullptr};
    Main::ShellWindows windows;
    // Stays at -1 until the debug console hook is called, then holds 1 for on or 0 for off.
    int console = -1;
};

}  // namespace Testing
