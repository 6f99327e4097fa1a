// cubrik: the game in a window, or headless for automation (--headless --script FILE). Chooses
// the implementations (SDL display, seeded randomness, the clock) and wires them to the scene.
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/cubrik/FileLogSink.h"
#include "app/cubrik/GameApp.h"
#include "app/cubrik/Showcase.h"
#include "engine/DebugConsole.h"
#include "engine/InputRouter.h"
#include "engine/UIResourceLoadManager.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoSystem.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/headless/EngineCommands.h"
#include "platform/headless/LaunchOptions.h"
#include "platform/net/CurlHttp.h"
#include "platform/sdl/CloseSignals.h"
#include "platform/sdl/SdlEngine.h"
#include "platform/sdl/SdlMessageBox.h"
#include "platform/sdl/SdlScriptTarget.h"
#include "play/PlayScript.h"
#include "progress/AudioClips.h"

namespace {

using namespace Platform;
using Platform::Headless::LaunchOptions;

constexpr int EXIT_USAGE = 2;
/// Another game runs on the same data folder.
constexpr int EXIT_FOLDER_IN_USE = 3;

constexpr const char* NO_DISPLAY_HINT =
    "  headless: cubrik --headless --script FILE   (see docs/automation.md)\n"
    "  or under Xvfb: xvfb-run -a -s \"-screen 0 1080x1920x24\" scripts/play\n";

/// An X11 or Wayland display to open a window on; SDL_VIDEODRIVER=dummy and the like count too.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// "host NAME JSON": the host's callback NAME with its JSON text, delivered before the next frame.
void AddHostCommand(Headless::ScriptCommands& commands) {
    using namespace Headless;
    using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoSystem;
    auto check = [](const ScriptStep& step) -> std::optional<std::string> {
        if (!ZolvoSystem::IsCallbackMethod(step.args[0]))
            return "unknown host callback '" + step.args[0] +
                   "' (NativeSetUserInfo, NativeShowRewardVideoAd or NativeShowRewardWindow)";
        if (nlohmann::json::parse(step.args[1], nullptr, false).is_discarded())
            return "the host callback's text is not JSON: " + step.args[1];
        return std::nullopt;
    };
    auto run = [](const ScriptStep& step) -> StepOutcome {
        if (!ZolvoSystem::instance) return StepOutcome::Fail("no host-link object to deliver to");
        ZolvoSystem::instance->Deliver(step.args[0], step.args[1]);
        return StepOutcome::Frames(1);
    };
    commands.Add("host", {ArgKind::WORD, ArgKind::REST}, run, check);
}

/// "settle [SECONDS]": frames until no backend request and no host call is on its way, at most
/// SECONDS of game time (10 when not given).
void AddSettleCommand(Headless::ScriptCommands& commands, const Cubrik::GameApp* game) {
    using namespace Headless;
    auto frames = [](const ScriptStep& step) {
        return static_cast<int>(std::lround((step.args.empty() ? 10.0 : step.Number(0)) * 60.0));
    };
    auto run = [game, frames](const ScriptStep& step) {
        return StepOutcome::Until(frames(step), [game] {
            if (!game || game->Pending() == 0) return true;
            // A millisecond of the machine's time per frame while waiting, so game time does not
            // race far ahead of the network.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        });
    };
    auto check = [](const ScriptStep& step) -> std::optional<std::string> {
        if (!step.args.empty() && (step.Number(0) < 0 || step.Number(0) > 24 * 3600))
            return "seconds must be 0 ... 86400";
        return std::nullopt;
    };
    commands.Add("settle", {ArgKind::OPTIONAL_NUMBER}, run, check);
}

/// "await FILE [SECONDS]": frames until FILE exists, at most SECONDS of game time (60 when not
/// given), a millisecond of the machine's time each, so a test can bring up what the game should
/// find later (a backend) while the game runs on.
void AddAwaitCommand(Headless::ScriptCommands& commands) {
    using namespace Headless;
    auto run = [](const ScriptStep& step) {
        const int frames =
            static_cast<int>(std::lround((step.args.size() < 2 ? 60.0 : step.Number(1)) * 60.0));
        return StepOutcome::Until(frames, [file = step.args[0]] {
            std::error_code error;
            if (std::filesystem::exists(file, error)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        });
    };
    auto check = [](const ScriptStep& step) -> std::optional<std::string> {
        if (step.args.size() > 1 && (step.Number(1) < 0 || step.Number(1) > 24 * 3600))
            return "seconds must be 0 ... 86400";
        return std::nullopt;
    };
    commands.Add("await", {ArgKind::WORD, ArgKind::OPTIONAL_NUMBER}, run, check);
}

/// Steps the game one fixed frame at a time; the pinned clock moves with game time.
int RunHeadless(Sdl::SdlEngine& engine, const LaunchOptions& options, ManualClock& clock,
                const Cubrik::GameApp* game) {
    if (options.script.empty()) {
        engine.Frame(Sdl::SdlEngine::FRAME_SECONDS);
        return 0;
    }
    const auto text = ReadFile(options.script);
    if (!text) {
        std::cerr << "cubrik: cannot read the script " << options.script << "\n";
        return EXIT_USAGE;
    }
    Sdl::SdlScriptTarget target(engine);
    Headless::ScriptCommands commands;
    Headless::EngineCommands::Register(commands, target);
    AddSettleCommand(commands, game);
    AddAwaitCommand(commands);
    if (game) {
        PlayScript::Register(commands, target, engine.scene());
        PlayScript::RegisterSetUp(commands, [] {
            return ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppEnvironment::environment == "debug";
        });
        AddHostCommand(commands);
        for (auto& [name, fill] : PlayScript::DumpSections()) target.AddDumpSection(name, fill);
        Cubrik::GameApp::AddDumpSections(target);
        // What a dump shows is on disk when it is written, so a test may kill the game right after.
        target.BeforeDump([game] { game->WaitForSaves(); });
    }
    auto parsed = commands.Parse(*text);
    if (auto* error = std::get_if<Headless::ScriptError>(&parsed)) {
        std::cerr << options.script << ":" << error->line << ": " << error->message << "\n";
        return EXIT_USAGE;
    }
    std::int64_t frames = 0;
    const std::int64_t startMs = clock.UnixMilliseconds();
    auto frame = [&] {
        engine.Frame(Sdl::SdlEngine::FRAME_SECONDS);
        ++frames;
        // Whole milliseconds from the start, so 60 frames are exactly one second.
        clock.Set(DateTime::FromUnixMilliseconds(startMs + frames * 1000 / 60));
    };
    std::string errors;
    // A signal closes a headless run too: the game saves and the script stops there.
    const int status =
        Headless::RunScript(std::get<std::vector<Headless::ScriptStep>>(parsed), commands, frame,
                            options.script, errors, [&engine] { return engine.Closed(); });
    std::cerr << errors;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = LaunchOptions::Parse(args);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "cubrik: " << *error << "\n" << LaunchOptions::Usage();
        return EXIT_USAGE;
    }
    const LaunchOptions& options = std::get<LaunchOptions>(parsed);
    if (options.help) {
        std::cout << LaunchOptions::Usage();
        return 0;
    }
    // From here a signal to end the run closes the game as its window's close button does.
    Sdl::CloseSignals::Install();
    // A host (or a log reader) that closed its end of a pipe gives a failed write, not the end
    // of the game.
    std::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<Cubrik::FileLogSink> logFile;
    if (!options.logFile.empty()) {
        logFile = std::make_unique<Cubrik::FileLogSink>(options.logFile);
        if (!logFile->Ok()) {
            std::cerr << "cubrik: cannot write the log " << options.logFile << "\n";
            return EXIT_USAGE;
        }
        Log::AddSink(logFile.get());
    }
    auto dataDir =
        DataFolder::Prepare(options.dataDir.empty() ? std::nullopt : std::optional(options.dataDir));
    if (!dataDir) {
        std::cerr << "cubrik: " << dataDir.ErrorMessage() << "\n";
        return EXIT_USAGE;
    }

    // Two games on one folder would each write their own archive over the other's.
    std::unique_ptr<DataFolder::Lock> folderLock;
    if (!options.showcase) {
        DataFolder::LockAttempt attempt = DataFolder::TakeLock(dataDir.Value());
        if (attempt.inUse) {
            const std::string text = "The data folder " + dataDir.Value().string() +
                                     " is in use by another Cubrik. Close that game first, or give this "
                                     "one another folder with --data-dir.";
            std::cerr << "cubrik: " << text << "\n";
            // A player who started it from a launcher sees no terminal; the box says it in Chinese too.
            if (!options.headless && HasDisplay())
                Sdl::ShowErrorMessage("Cubrik",
                                      text + "\n\n数据文件夹 " + dataDir.Value().string() +
                                          " 正被另一个 Cubrik 使用。请先关闭那个游戏，或用 --data-dir "
                                          "为这个游戏另选一个文件夹。");
            return EXIT_FOLDER_IN_USE;
        }
        // A file system without locks must not keep the player from the game.
        if (!attempt.lock) std::cerr << "cubrik: " << attempt.problem << "; playing on without the lock\n";
        folderLock = std::move(attempt.lock);
    }

    const std::int64_t startMs =
        options.clockUnixSeconds ? *options.clockUnixSeconds * 1000 : SystemClock().UnixMilliseconds();
    ManualClock headlessClock(startMs);
    std::unique_ptr<Clock> windowClock;
    // The game clock may stand on another day; the backend checks requests against the real time.
    const SystemClock realClock;
    Clock::InstallReal(&realClock);
    if (options.headless) {
        Clock::Install(&headlessClock);
    } else if (options.clockUnixSeconds) {
        windowClock = std::make_unique<StartedClock>(DateTime::FromUnixMilliseconds(startMs));
        Clock::Install(windowClock.get());
    }
    const std::uint64_t seed = options.seed ? *options.seed : TrueRandomSeed();
    SeededRandom effects(seed ^ 0x9E3779B97F4A7C15ull);

    if (!options.headless && !HasDisplay()) {
        std::cerr << "cubrik: there is no display to open the game window on (DISPLAY is not set)\n"
                  << NO_DISPLAY_HINT;
        return 1;
    }
    // A window run's sounds are made on a worker from here on, while the art is painted.
    std::unique_ptr<Main::AudioClipsAhead> clips;
    if (!options.headless && !options.showcase) clips = std::make_unique<Main::AudioClipsAhead>();
    std::string error;
    Sdl::SdlEngine::Options engineOptions;
    engineOptions.headless = options.headless;
    // Headless frames are drawn only for screenshots; CUBRIK_DRAW_EVERY_FRAME=1 draws them all, to
    // check that the pictures come out the same.
    const char* drawAll = std::getenv("CUBRIK_DRAW_EVERY_FRAME");
    engineOptions.drawUnseenFrames = drawAll && std::string(drawAll) == "1";
    if (options.width) engineOptions.width = *options.width;
    if (options.height) engineOptions.height = *options.height;
    auto engine = Sdl::SdlEngine::Start(engineOptions, error);
    if (!engine) {
        std::cerr << "cubrik: " << error << "\n";
        if (!options.headless) std::cerr << NO_DISPLAY_HINT;
        return 1;
    }
    engine->scene().SetEffectRandom(effects);
    // Atlases are ours, painted at start-up and registered with the scene's resources.
    UIResourceLoadManager::SetAtlasLoader(
        [&scene = engine->scene()](const std::string& path) { return scene.resources().LoadAtlas(path); });
    DebugConsole console;
    Log::AddSink(&console);
    engine->SetConsole(&console);
    std::unique_ptr<Cubrik::GameApp> game;
    std::unique_ptr<Cubrik::Showcase> showcase;
    if (options.showcase) {
        console.SetEnabled(ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppEnvironment::environment == "debug");
        showcase = std::make_unique<Cubrik::Showcase>(engine->scene(), engine->art());
        engine->scene().input().AddBackKeyListener([&engine] { engine->application().Quit(); });
    } else {
        Cubrik::GameApp::Options gameOptions;
        gameOptions.headless = options.headless;
        gameOptions.seed = seed;
        gameOptions.seeded = options.seed.has_value();
        gameOptions.dataDir = dataDir.Value();
        gameOptions.console = &console;
        gameOptions.settingsFile = options.settingsFile;
        gameOptions.runMode = options.runMode;
        gameOptions.hostSocket = options.hostSocket;
        gameOptions.oversea = options.oversea.value_or(false);
        if (clips) gameOptions.makeClip = [&clips](Main::AUDIO_LIST id) { return clips->Take(id); };
        gameOptions.makeHttp = [] { return std::make_unique<Net::CurlHttp>(); };
        game = Cubrik::GameApp::Start(*engine, gameOptions, error);
        if (!game) {
            std::cerr << "cubrik: " << error << "\n";
            Log::RemoveSink(&console);
            return 1;
        }
    }

    const int status =
        options.headless ? RunHeadless(*engine, options, headlessClock, game.get()) : engine->Run();
    game.reset();
    UIResourceLoadManager::SetAtlasLoader(nullptr);
    showcase.reset();
    engine.reset();
    Log::RemoveSink(&console);
    Clock::Install(nullptr);
    Clock::InstallReal(nullptr);
    if (logFile) Log::RemoveSink(logFile.get());
    return status;
}
