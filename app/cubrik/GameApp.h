// The real game wired for one run: the player's store in the data folder, deployment settings,
// the backend transport, the host link in desktop-development mode, sound, physics, the rules'
// random stream, the templates of the play session and the shell, and the start scene's
// GameScene object that takes it from there. A headless run gets a silent device and no network.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/SceneSystem.h"
#include "platform/AudioClip.h"
#include "platform/Clipboard.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/ShareSheet.h"
#include "progress/AudioList.h"

namespace Platform {
class AudioDevice;
class DebugConsole;
class FilePreferenceStore;
class HostLink;
class Http;
class Physics2D;
namespace Sdl {
class SdlEngine;
class SdlScriptTarget;
}  // namespace Sdl
}  // namespace Platform

namespace Main {
class Audio;
class ShellWindows;
}  // namespace Main

namespace ZolvoAppSDK::ZolvoAppBase::Scripts {
class OnlineServices;
class ZolvoSystem;
}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts

namespace Cubrik {

class GameApp final {
public:
    struct Options {
        bool headless = false;
        std::uint64_t seed = 0;
        /// The seed was given (--seed): a new desktop device id is drawn from it too.
        bool seeded = false;
        std::filesystem::path dataDir;
        /// The on-screen console; switched on in the debug environment. May be null.
        Platform::DebugConsole* console = nullptr;
        /// --settings, --run-mode and --host-socket; given any of them, a headless run goes online too.
        std::optional<std::string> settingsFile;
        std::optional<std::string> runMode;
        std::optional<std::string> hostSocket;
        /// The made-up desktop user's region (--region); domestic when not given.
        bool oversea = false;
        /// Where a window run's sounds come from (the synthesiser at first play when empty).
        std::function<Platform::AudioClip(Main::AUDIO_LIST)> makeClip;
        /// The player's store; null: the preference file in the data folder, written by a thread
        /// of its own unless saveOnFrameThread (a benchmark's "before").
        Platform::PreferenceStore* store = nullptr;
        bool saveOnFrameThread = false;
        /// The HTTP transport and, in the hosted mode, the host link (see OnlineOptions).
        std::function<std::unique_ptr<Platform::Http>()> makeHttp;
        std::function<std::unique_ptr<Platform::HostLink>(const std::string&, std::string&)> openHost;
        /// Where shares go without a host (not owned); null: the machine's clipboard.
        Platform::ShareSheet* shareSheet = nullptr;
    };

    /// Null with error set when the deployment settings are bad.
    static std::unique_ptr<GameApp> Start(Platform::Sdl::SdlEngine& engine, const Options& options,
                                          std::string& error);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    /// Backend requests and host calls still on their way; a script's settle waits for none.
    std::size_t Pending() const;
    /// Blocks until every save so far has reached storage: a headless dump waits so, and a run
    /// killed after it finds what it showed on disk.
    void WaitForSaves() const;

    /// The round score and the archive in every headless dump.
    static void AddDumpSections(Platform::Sdl::SdlScriptTarget& target);

private:
    /// Delivers backend replies and host callbacks at the start of each frame, on the main thread.
    class ServicePump final : public Platform::SceneSystem {
    public:
        Platform::Http* http = nullptr;
        ZolvoAppSDK::ZolvoAppBase::Scripts::OnlineServices* online = nullptr;
        void PreUpdate(float deltaSeconds) override;
    };
    GameApp(Platform::Sdl::SdlEngine& engine, const Options& options);
    bool WireServices(const Options& options, std::string& error);
    bool WireOnline(const Options& options, std::string& error);
    void BuildScene();

    Platform::Sdl::SdlEngine& _engine;
    std::unique_ptr<Platform::FilePreferenceStore> _ownStore;
    Platform::PreferenceStore& _store;
    Platform::SeededRandom _rules;
    Platform::DebugConsole* _console;
    ServicePump _pump;
    std::unique_ptr<Platform::Http> _http;
    std::unique_ptr<ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoSystem> _system;
    std::unique_ptr<ZolvoAppSDK::ZolvoAppBase::Scripts::OnlineServices> _online;
    std::unique_ptr<Platform::AudioDevice> _device;
    std::unique_ptr<Main::Audio> _audio;
    std::unique_ptr<Platform::Physics2D> _physics;
    std::unique_ptr<Main::ShellWindows> _windows;
    std::unique_ptr<Platform::Clipboard> _clipboard;
    std::unique_ptr<Platform::ShareSheet> _shareSheet;
};

}  // namespace Cubrik
