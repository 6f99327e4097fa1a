// cubrik-web: the game as a page. Chooses the browser's implementations (fetch, the browser's
// storage, the embedding page as host, the page's back button and visibility), wires the same
// game as the window build, and lets the browser's animation frames drive its frame step.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/cubrik/GameApp.h"
#include "app/web/WebAutomation.h"
#include "app/web/WebTextField.h"
#include "engine/DebugConsole.h"
#include "engine/InputRouter.h"
#include "engine/UIResourceLoadManager.h"
#include "online/ZolvoRunMode.h"
#include "platform/Accessibility.h"
#include "platform/DeploymentSettings.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/localization/Localization.h"
#include "platform/sdl/SdlEngine.h"
#include "platform/web/WebHostLink.h"
#include "platform/web/WebHttp.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebPreferenceStore.h"
#include "platform/web/WebShareSheet.h"
#include "progress/ArchiveManager.h"
#include "progress/Audio.h"
#include "progress/AudioClips.h"
#include "shell/ToastController.h"

namespace {

using namespace Platform;

constexpr const char* DATA_FOLDER = "/cubrik/data";
constexpr const char* EFFECTIVE_SETTINGS = "/cubrik/data/settings.json";
// A frame after a long pause (a hidden tab) counts as this long, so nothing jumps.
constexpr double LONGEST_FRAME_SECONDS = 0.25;
// The storage notice waits until the menu is up, where a toast can be read.
constexpr int NOTICE_FRAME = 30;
// The sounds are synthesised once the first screen is up, about half a second in.
constexpr int QUIET_FRAMES = 30;

/// The page's log goes to the browser's console (stderr there); the board and the moves only in a
/// page built for debugging.
class BrowserConsoleSink final : public LogSink {
public:
    void Write(std::string_view entry) override {
        std::fwrite(entry.data(), 1, entry.size(), stderr);
        std::fputc('\n', stderr);
    }
#ifdef CUBRIK_WEB_DEBUG
    bool TakesTraces() const override {
        return true;
    }
#else
    bool TakesTraces() const override {
        return false;
    }
#endif
};

/// What the address may choose: the run mode and the made-up user's region, as the desktop's
/// --run-mode and --region. Anything else, or a value these do not take, is logged and left at
/// its default.
struct PageChoice {
    std::optional<std::string> runMode;
    bool oversea = false;
};

std::string Decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

PageChoice ReadAddress(const std::string& query) {
    PageChoice choice;
    std::istringstream parts(query);
    std::string part;
    while (std::getline(parts, part, '&')) {
        if (part.empty()) continue;
        const auto equals = part.find('=');
        const std::string key = Decode(part.substr(0, equals));
        const std::string value = equals == std::string::npos ? "" : Decode(part.substr(equals + 1));
        // Only the length of what is not ours is logged: the address may carry anything.
        if (key == "region" && (value == "domestic" || value == "oversea")) {
            choice.oversea = value == "oversea";
        } else if (key == "run-mode" && ZolvoAppSDK::ZolvoAppBase::Scripts::ParseRunMode(value)) {
            choice.runMode = value;
        } else if (key == "region" || key == "run-mode") {
            Log::Write("Page address: " + key + " takes " +
                       (key == "region" ? "domestic or oversea" : "desktop, hosted or unhosted") + ", not '" +
                       value.substr(0, 40) + "'; using the default");
        } else {
            Log::Write("Page address: ignored the unknown member '" + key.substr(0, 40) +
                       "'; using the defaults");
        }
    }
    return choice;
}

/// The deployment settings served with the page, with every backend address and share link they
/// leave out pointed at the page's own origin: page and backend are one server.
bool PrepareSettings(nlohmann::json& served, std::string& error) {
    served = nlohmann::json::object();
    std::ifstream in(Web::WebPage::SETTINGS_FILE, std::ios::binary);
    if (in) {
        served = nlohmann::json::parse(in, nullptr, false);
        if (!served.is_object()) {
            error = "the page's settings.json is not a JSON object";
            return false;
        }
    }
    const std::string origin = Web::WebPage::Origin() + "/";
    for (const auto& [name, value] : DeploymentSettings::DEFAULTS) {
        if (served.contains(name)) continue;
        if (name.starts_with("BASE_API_")) served[std::string(name)] = origin;
        if (name.starts_with("SHARE_LINK"))
            served[std::string(name)] = origin + (name.ends_with("_CN") ? "tarn/invite" : "share");
    }
    std::ofstream out(EFFECTIVE_SETTINGS, std::ios::binary | std::ios::trunc);
    out << served.dump();
    if (!out) {
        error = "cannot write the effective settings";
        return false;
    }
    return true;
}

/// The run mode the page plays in. An embedding page becomes the host only when its origin is one
/// the deployment trusts (HOST_ORIGINS); any other plays on its own, and the console says why.
/// hostOrigin is the trusted host's origin in the hosted mode.
std::optional<std::string> ChooseRunMode(const PageChoice& choice, const nlohmann::json& served,
                                         std::string& hostOrigin) {
    const auto text = [&](const char* name) {
        const auto it = served.find(name);
        return it != served.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string mode = choice.runMode.value_or(text("RUN_MODE"));
    if (mode != "hosted") return choice.runMode;
    const std::string origin = Web::WebHostLink::EmbeddingOrigin();
    const auto trusted = DeploymentSettings::SplitOrigins(text("HOST_ORIGINS"));
    if (!origin.empty() && std::find(trusted.begin(), trusted.end(), origin) != trusted.end()) {
        hostOrigin = origin;
        return std::string("hosted");
    }
    if (origin.empty()) {
        Log::Write(
            "Host link: the hosted run mode needs an embedding page whose origin the browser tells; "
            "playing on its own");
    } else {
        Log::Write("Host link: the embedding page's origin " + origin.substr(0, 100) +
                   " is not one of the trusted host origins (HOST_ORIGINS); playing on its own");
    }
    return std::string("desktop");
}

/// Everything that lives for the page's whole life; the browser calls Step once per frame.
struct PageRun {
    std::unique_ptr<Sdl::SdlEngine> engine;
    DebugConsole console;
    std::unique_ptr<Web::WebPreferenceStore> store;
    Web::WebShareSheet share;
    std::unique_ptr<Cubrik::GameApp> game;
    std::unique_ptr<Cubrik::WebAutomation> automation;
    std::unique_ptr<Cubrik::WebTextField> textField;
    // Nothing is heard before the first gesture: the menu comes up without waiting for the music.
    Main::AudioClipsLate clips{QUIET_FRAMES};
    double lastMs = 0;
    int frames = 0;
    bool storageNoticeDue = false;
    bool left = false;
    bool labelled = false;
};

void Step(void* argument) {
    auto& run = *static_cast<PageRun*>(argument);
    if (run.left) return;
    const double now = emscripten_get_now();
    const double seconds = run.frames == 0 ? Sdl::SdlEngine::FRAME_SECONDS
                                           : std::min((now - run.lastMs) / 1000.0, LONGEST_FRAME_SECONDS);
    run.lastMs = now;
    run.share.Poll();
    run.textField->BeforeFrame();
    run.engine->Frame(seconds);
    run.textField->AfterFrame();
    ++run.frames;
    if (Main::Audio::instance) run.clips.AfterFrame(Main::Audio::instance->device());
    // Wall time: the browser gives wasm no thread CPU clock.
    Web::WebPage::FrameDrawn(emscripten_get_now() - now);
    // -- access: named in the game's language once its table is chosen (a lookup before would fix it) --
    if (!run.labelled && !Main::Localization::localization.empty()) {
        run.labelled = true;
        Web::WebPage::Label(Main::Localization::Language(), Main::Localization::T("page-canvas-label"));
    }
    // -- end access --
    if (run.storageNoticeDue && run.frames >= NOTICE_FRAME) {
        run.storageNoticeDue = false;
        Main::ToastController::OnShow(Main::Localization::T("web-storage-unusable"));
    }
    if (run.engine->application().QuitRequested()) {
        // As the app quits on a phone: saved by the back key's own handler, then gone.
        run.left = true;
        emscripten_cancel_main_loop();
        Web::WebPage::Leave();
    }
}

}  // namespace

int main() {
    static BrowserConsoleSink browserConsole;
    Log::AddSink(&browserConsole);
    std::error_code ec;
    std::filesystem::create_directories(DATA_FOLDER, ec);
    Resources::SetRoot(Web::WebPage::RESOURCES);
    const PageChoice choice = ReadAddress(Web::WebPage::Query());
    std::string error;
    nlohmann::json served;
    if (!PrepareSettings(served, error)) {
        Log::Write("cubrik: " + error);
        return 1;
    }
    std::string hostOrigin;
    const std::optional<std::string> runMode = ChooseRunMode(choice, served, hostOrigin);

    // Leaked on purpose: the browser keeps calling Step after main returns.
    auto* run = new PageRun();
    Sdl::SdlEngine::Options engineOptions;
    engineOptions.font = Sdl::FontFace{Web::WebPage::FONT_FILE, 0};
    run->engine = Sdl::SdlEngine::Start(engineOptions, error);
    if (!run->engine) {
        Log::Write("cubrik: " + error);
        return 1;
    }
    Sdl::SdlEngine& engine = *run->engine;
    static SeededRandom effects(TrueRandomSeed() ^ 0x9E3779B97F4A7C15ull);
    engine.scene().SetEffectRandom(effects);
    UIResourceLoadManager::SetAtlasLoader(
        [&scene = engine.scene()](const std::string& path) { return scene.resources().LoadAtlas(path); });
    Log::AddSink(&run->console);
    engine.SetConsole(&run->console);

    // -- access: the browser's motion preference is the default until the player chooses --
    Accessibility::SetSystemReducesMotion(Web::WebPage::ReducesMotion());
    // -- end access --
    run->store = std::make_unique<Web::WebPreferenceStore>();
    Cubrik::GameApp::Options options;
    options.seed = TrueRandomSeed();
    options.dataDir = DATA_FOLDER;
    options.console = &run->console;
    options.settingsFile = EFFECTIVE_SETTINGS;
    options.runMode = runMode;
    options.oversea = choice.oversea;
    options.store = run->store.get();
    options.makeHttp = [] { return std::make_unique<Web::WebHttp>(); };
    options.openHost = [hostOrigin](const std::string&, std::string&) -> std::unique_ptr<HostLink> {
        return std::make_unique<Web::WebHostLink>(hostOrigin);
    };
    options.shareSheet = &run->share;
    options.makeClip = [run](Main::AUDIO_LIST id) { return run->clips.Take(id); };
    run->game = Cubrik::GameApp::Start(engine, options, error);
    if (!run->game) {
        Log::Write("cubrik: " + error);
        return 1;
    }
    run->store->OnUnusable([run] { run->storageNoticeDue = true; });
    // -- access: the live region and the browser's vibration --
    Accessibility::SetAnnouncer([](const std::string& text) { Web::WebPage::Announce(text); });
    if (runMode != std::optional<std::string>("hosted")) {
        if (Web::WebPage::CanVibrate())
            Accessibility::SetVibrator([](int ms) { Web::WebPage::Vibrate(ms); });
        else
            Accessibility::SetCannotVibrate();
    }
    // -- end access --
    run->automation = std::make_unique<Cubrik::WebAutomation>(engine);
    run->textField = std::make_unique<Cubrik::WebTextField>(engine);

    Web::WebPage::CatchBackButton([&engine] { engine.scene().input().QueueBackKey(); });
    // As the back key saves, before the browser may end a hidden page without a word.
    Web::WebPage::OnHidden([] { Main::ArchiveManager::SaveArchive(); });
    emscripten_set_main_loop_arg(&Step, run, 0, 0);
    return 0;
}
