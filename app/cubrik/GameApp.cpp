// The order matters both ways: services are wired before the scene, the GameScene object is made last because
// its creation loads the archive, and on the way down scripts and bodies go before the services they use.
#include "app/cubrik/GameApp.h"

#include <array>
#include <functional>
#include <nlohmann/json.hpp>

#include "board/Helper.h"
#include "engine/CommonButton.h"
#include "engine/DebugConsole.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "online/CtrManager.h"
#include "online/OnlineServices.h"
#include "online/Rank.h"
#include "online/ZolvoAppApi.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoAppInteraction.h"
#include "online/ZolvoSystem.h"
#include "platform/DeploymentSettings.h"
#include "platform/FilePreferenceStore.h"
#include "platform/Guid.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/NullAudioDevice.h"
#include "platform/audio/SdlMixerAudioDevice.h"
#include "platform/box2d/Physics2D.h"
#include "platform/net/Crypto.h"
#include "platform/sdl/SdlClipboard.h"
#include "platform/sdl/SdlEngine.h"
#include "platform/sdl/SdlScriptTarget.h"
#include "play/Guide4Controller.h"
#include "play/PieceTray.h"
#include "play/PlayTemplates.h"
#include "play/RoundKeeper.h"
#include "play/TheBlockManager.h"
#include "progress/AchievementDump.h"
#include "progress/ArchiveManager.h"
#include "progress/Audio.h"
#include "progress/AudioList.h"
#include "progress/ProgressDump.h"
#include "progress/PropsHost.h"
#include "progress/PropsTemplates.h"
#include "progress/PropsUIWindowController.h"
#include "shell/Game.h"
#include "shell/GameEnd.h"
#include "shell/GameScene.h"
#include "shell/Main.h"
#include "shell/ShellTemplates.h"
#include "shell/ShellWindows.h"
#include "shell/WindowHost.h"

namespace Cubrik {

namespace {

using namespace Platform;
using namespace ZolvoAppSDK::ZolvoAppBase::Scripts;

/// Settings file in the data folder, then CUBRIK_* variables; the defaults reach the local backend.
bool ApplyDeploymentSettings(const std::filesystem::path& dataDir, std::string& error) {
    // Settings go live only after both steps succeed: a failed LoadFile skips ApplyEnvironment,
    // and either failure returns before ApplySettings, leaving ZolvoAppEnvironment as it was. The
    // environment is applied after the file, so a CUBRIK_* variable wins over the same setting in
    // the file.
    DeploymentSettings settings;
    const std::string file = (dataDir / std::string(DeploymentSettings::SETTINGS_FILE_NAME)).string();
    if (!settings.LoadFile(file, error) || !settings.ApplyEnvironment(error)) return false;
    ZolvoAppEnvironment::ApplySettings(settings);
    return true;
}

/// A seeded run draws a new desktop device id from its seed, so two runs of a script on fresh
/// data folders log in as the same device and write the same archive.
std::function<std::string()> DeviceIdMaker(const GameApp::Options& options) {
    // Without a seed the result is an empty function, so a receiver has to test it before calling
    // it.
    if (!options.seeded) return {};
    // The seed is captured by value because the maker may be called after the options are gone.
    // The generator is built inside the call, so a second call gives the same id again, not the
    // next one.
    return [seed = options.seed] {
        // Mixing the seed with a constant gives the id its own stream. The rules generator starts
        // from the plain seed, so making an id takes no draw from it and shifts no piece of a
        // seeded game.
        SeededRandom random(seed ^ 0xD1B54A32D192ED03ull);
        std::array<unsigned char, 16> bytes{};
        // Sixteen draws, one for each byte, keeping the top 8 bits of each 64-bit number.
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(random.Next() >> 56);
        // The low four bits stay random and the high four become 4: 0xA7 turns into 0x47.
        bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
        // The low six bits stay random and the top two become binary 10: 0xFF turns into 0xBF,
        // 0x00 into 0x80.
        bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
        return Guid::Format(bytes);
    };
}

}  // namespace

// Runs before the frame's updates. When the online services exist they do all the polling, and the
// early return keeps the separate parts from being polled as well.
void GameApp::ServicePump::PreUpdate(float) {
    if (online) {
        online->Poll();
        return;
    }
    if (http) http->Poll();
    if (ZolvoSystem::instance) ZolvoSystem::instance->Poll();
}

// The script command "settle" waits until this reaches 0. The split mirrors PreUpdate: whatever is
// counted here must also be polled there, or the count would not fall.
std::size_t GameApp::Pending() const {
    if (_online) return _online->Pending();
    return (_http ? _http->Pending() : 0) + (_system ? _system->Pending() : 0);
}

// A store passed in the options is borrowed and must outlive this object; otherwise a file store
// is made and owned here. Members are initialised in declaration order, so _ownStore has to be
// declared before _store, which may refer to it.
GameApp::GameApp(Sdl::SdlEngine& engine, const Options& options)
    : _engine(engine),
      _ownStore(options.store ? nullptr : std::make_unique<FilePreferenceStore>(options.dataDir)),
      _store(options.store ? *options.store : *_ownStore),
      _rules(options.seed),
      _console(options.console) {
    // A save must not hold up the frame it is made in: the file store writes on its own thread.
    if (_ownStore && !options.saveOnFrameThread) _ownStore->SaveInBackground();
}

// Does nothing for a borrowed store, whose owner looks after its writes.
void GameApp::WaitForSaves() const {
    if (_ownStore) _ownStore->WaitForSaves();
}

// Returns null with the reason in error when wiring fails. The half-wired object is then
// destroyed, so the destructor must cope with members that were never made.
std::unique_ptr<GameApp> GameApp::Start(Sdl::SdlEngine& engine, const Options& options, std::string& error) {
    std::unique_ptr<GameApp> app(new GameApp(engine, options));
    if (!app->WireServices(options, error)) return nullptr;
    app->BuildScene();
    return app;
}

bool GameApp::WireOnline(const Options& options, std::string& error) {
    // Headless runs are for automation: without online options, no network, so a run never
    // depends on a backend.
    if (options.headless && !options.settingsFile && !options.runMode && !options.hostSocket) {
        // Settings are read even with no network, so a malformed settings file stops an offline
        // run too.
        if (!ApplyDeploymentSettings(options.dataDir, error)) {
            error = "bad settings: " + error;
            return false;
        }
        Net::Crypto::InstallAsGuidSource();
        ZolvoAppInteraction::SetRunMode(ZolvoRunMode::DESKTOP_DEVELOPMENT, nullptr);
        _http = std::make_unique<NullHttp>();
        ZolvoAppApi::SetHttp(_http.get());
        _pump.http = _http.get();
        _system = std::make_unique<ZolvoSystem>(nullptr);
        _system->SetDesktopDeviceId(ZolvoSystem::KeepDesktopDeviceId(_store, DeviceIdMaker(options)));
        return true;
    }
    // The braces fill the options by position, so this order must follow the order of the fields
    // they set.
    auto online =
        OnlineServices::Start({options.dataDir, options.settingsFile, options.runMode, options.hostSocket,
                               DeviceIdMaker(options), options.makeHttp, options.openHost},
                              &_store);
    if (!online) {
        error = online.ErrorMessage();
        return false;
    }
    // This path leaves _http and _system empty; a set _online is what PreUpdate and Pending go by.
    _online = std::move(online.Value());
    _pump.online = _online.get();
    return true;
}

// Much of this sets process-wide hooks that hold pointers into this object or the scene. A new
// hook of that kind needs a matching line in the destructor, or it would dangle once the game is
// gone.
bool GameApp::WireServices(const Options& options, std::string& error) {
    Main::ArchiveManager::UseStore(&_store);
    Main::ArchiveManager::beforeSave = &RoundKeeper::WriteInto;
    Modules::BlockGame::Scripts::Helper::SetLogWriter(&Platform::Log::Trace);
    if (!WireOnline(options, error)) return false;

    if (options.headless) {
        _device = std::make_unique<NullAudioDevice>(Main::AUDIO_LIST_COUNT);
    } else {
        _device = std::make_unique<SdlMixerAudioDevice>(Main::AUDIO_LIST_COUNT);
    }
    // Audio works on *_device, so it has to go first: the destructor body resets _audio, and
    // _device follows with the other members.
    _audio = std::make_unique<Main::Audio>(*_device, options.makeClip);
    CommonButton::clickSound = [] { Main::Audio::PlayAudio(Main::AUDIO_LIST::COMMON_BUTTON); };

    Scene& scene = _engine.scene();
    Main::CtrManager::UseTimers(&scene.timers());
    Main::WindowHost::Use(&scene, &_engine.application());
    Main::WindowHost::setDebugConsole = [this](bool on) {
        if (_console) _console->SetEnabled(on);
    };
    TheBlockManager::SetRulesRandom(&_rules);
    Main::GameScene::madeUpUserOversea = options.oversea;
    Main::PropsUIWindowController::UseScene(&scene);
    Main::PropsHost::logEvent = [](const std::string& key, const std::string& json) {
        ZolvoAppInteraction::GameLogEvent(key, json);
    };
    // With no host-link object the call returns without running done, so a caller gets no result
    // at all in that case. Otherwise only the number is passed on and the host's text is dropped.
    Main::PropsHost::showRewardVideo = [](const std::string& channel, std::function<void(int)> done) {
        if (!ZolvoSystem::instance) return;
        ZolvoSystem::instance->GameShowRewardVideoAd(
            channel, [done = std::move(done)](int result, const std::string&) { done(result); });
    };
    Guide4Controller::Use(&scene);
    // A sheet from the options is borrowed, and no clipboard is made for it. Because of this early
    // return, wiring needed in both cases must stand above this point.
    if (options.shareSheet) {
        ZolvoAppInteraction::UseShareSheet(options.shareSheet);
        return true;
    }
    if (options.headless)
        _clipboard = std::make_unique<MemoryClipboard>();
    else
        _clipboard = std::make_unique<Sdl::SdlClipboard>();
    _shareSheet = std::make_unique<ClipboardShareSheet>(*_clipboard);
    ZolvoAppInteraction::UseShareSheet(_shareSheet.get());
    return true;
}

// Needs WireServices to have succeeded. Templates are registered before the objects are created,
// so that what those objects build from them is there.
void GameApp::BuildScene() {
    Scene& scene = _engine.scene();
    _physics = std::make_unique<Physics2D>(scene);
    scene.AddSystem(_pump);
    PlayTemplates::Register(scene);
    Main::ShellTemplates::Register(scene);
    Main::PropsTemplates::Register(scene);
    _windows = std::make_unique<Main::ShellWindows>();
    RoundWindows::Register(*_windows);
    scene.CreateObject(Modules::Game::Scripts::Game::MAIN_CAMERA);
    // Created last: its creation loads the archive and starts the run.
    scene.CreateObject("GameScene").AddComponent<Main::GameScene>();
    // Every way out of the desktop game saves as the back key does, even before the menu is up.
    _engine.SetCloseHandler(&Modules::Main::Scripts::Main::SaveAndQuit);
}

// Also runs after a failed Start, when BuildScene was never reached and _windows and _physics are
// still null.
GameApp::~GameApp() {
    Scene& scene = _engine.scene();
    // Scripts and bodies go before the services they lean on.
    for (std::size_t i = 0; i < scene.rootCount(); ++i) scene.Destroy(scene.GetRoot(i));
    // The loop above walks the roots by index, so it relies on Destroy leaving the list unchanged
    // until this call carries the destruction out.
    scene.FlushDestroyed();
    // The pump holds raw pointers to the services, so it leaves the scene before _system and
    // _online are reset.
    scene.RemoveSystem(_pump);
    _engine.SetCloseHandler(nullptr);
    if (_windows) RoundWindows::Unregister(*_windows);
    _physics.reset();
    TheBlockManager::SetRulesRandom(nullptr);
    Main::PropsHost::logEvent = nullptr;
    Main::PropsHost::showRewardVideo = nullptr;
    Main::PropsUIWindowController::UseScene(nullptr);
    Guide4Controller::Use(nullptr);
    ZolvoAppInteraction::UseShareSheet(nullptr);
    // This hook captured this, so it must not outlast the object.
    Main::WindowHost::setDebugConsole = nullptr;
    Main::WindowHost::Use(nullptr, nullptr);
    Main::CtrManager::UseTimers(nullptr);
    CommonButton::clickSound = nullptr;
    _audio.reset();
    _system.reset();
    _online.reset();
    // _http itself is still alive here and goes with the members after this body, so the API never
    // holds a dead pointer.
    ZolvoAppApi::SetHttp(nullptr);
    Main::ArchiveManager::beforeSave = nullptr;
    // The store is let go last, so a save made during the steps above still has somewhere to go.
    Main::ArchiveManager::UseStore(nullptr);
}

// Each section is a function run when a dump is written, so it shows the state at that moment and
// must cope with objects that do not exist yet.
void GameApp::AddDumpSections(Sdl::SdlScriptTarget& target) {
    target.AddDumpSection("roundScore", [] {
        const PieceTray* tray = PieceTray::Current();
        // Null means there is no tray, which a test can tell apart from a round with score 0.
        return tray ? nlohmann::ordered_json(tray->Round().Score()) : nlohmann::ordered_json(nullptr);
    });
    target.AddDumpSection("progress", &Main::ProgressDump::Dump);
    target.AddDumpSection("archive", [] { return Main::ArchiveManager::archive; });
    target.AddDumpSection("rank", [] { return Modules::Rank::Scripts::Rank::Dump(); });
    target.AddDumpSection("audio", [] {
        // Stays null when there is no Audio object, and becomes an object with fields only after
        // that check.
        nlohmann::ordered_json audio = nullptr;
        if (!Main::Audio::instance) return audio;
        const AudioDevice& device = Main::Audio::instance->device();
        audio = nlohmann::ordered_json::object();
        audio["music_volume"] = device.Volume(Main::AUDIO_LIST::BGM);
        audio["music_playing"] = device.IsPlaying(Main::AUDIO_LIST::BGM);
        // Every sound channel shares one volume.
        audio["sound_volume"] = device.Volume(Main::AUDIO_LIST::COMMON_BUTTON);
        return audio;
    });
    target.AddDumpSection("gameEnd", [] { return Modules::Game::Scripts::GameEnd::DumpState(); });
    // Sounds played between two dumps (a switched-off channel plays on silently, so they count)
    // and the vibrations asked of the host.
    Main::Audio::NoteSounds(true);
    ZolvoAppInteraction::NoteVibrations(true);
    target.AddDumpSection("feedback", [] {
        nlohmann::ordered_json feedback;
        // Taking the notes also clears them: after three sounds and a dump, a second dump with
        // nothing played in between lists none.
        feedback["sounds"] = Main::Audio::TakeNotedSounds();
        feedback["vibrations"] = ZolvoAppInteraction::TakeNotedVibrations();
        return feedback;
    });
    target.AddDumpSection("achievement", &Modules::Achievement::Scripts::AchievementDump::Dump);
}

}  // namespace Cubrik
