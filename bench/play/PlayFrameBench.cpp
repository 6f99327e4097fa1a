// The frame budget of a round at its busiest, headless at 540 x 960 in SDL's software renderer:
// the real board, tray manager and effects of the play session, a clear of three lines and,
// with the cells of an earlier clear still in the air, 45 cells falling under physics with
// their flashes, combo and streak bursts and the score pop-up. 300 frames of 1/60 s from the
// drop; update (scripts, tweens, timers, physics) and drawing are timed apart, as CPU
// milliseconds per frame, median and 99th percentile. Budgets: update < 1 ms, drawing < 8 ms.
// CUBRIK_PLAY_SHOT=file.png also writes a picture of the scene 0.4 s after the drop. The second
// benchmark runs the same clear inside the whole game: start-up, the main menu and the game
// screen with its top bar, from a returning player's data folder. The third times, on the wall
// clock, the frames of a round's drops that save the archive (and the kept round) to the data
// folder: with the file written on the frame thread (0, the way it was) and by the store's writer
// thread (1).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/cubrik/GameApp.h"
#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "engine/UIResourceLoadManager.h"
#include "platform/FilePreferenceStore.h"
#include "platform/box2d/Physics2D.h"
#include "platform/sdl/SdlEngine.h"
#include "platform/sdl/SdlScriptTarget.h"
#include "play/BoardManager.h"
#include "play/CombEffect.h"
#include "play/PieceTray.h"
#include "play/PlayTemplates.h"
#include "play/RoundScreen.h"
#include "play/ScoreTips.h"
#include "play/SingleBlock.h"
#include "play/TheBlock.h"
#include "play/TheBlockManager.h"
#include "play/TrayDrag.h"

namespace {

class BenchScreen final : public RoundScreen {
public:
    BenchScreen() { Register(*this); }
    ~BenchScreen() override { Unregister(*this); }
    bool OpenUIWindow() const override { return false; }
    int forceGuideStep() const override { return 3; }
    bool NewbGuideFinished() override { return true; }
    void ChangeRevokeButtonStatus(bool) override {}
};

/// Places a cell on (x, y) as the guide's pre-filling does.
SingleBlock* Place(Platform::Scene& scene, TheBlockManager& manager, int x, int y) {
    auto* piece = scene.Instantiate("Block-1-1", &manager.gameObject())->GetComponent<TheBlock>();
    piece->Init(manager, 0, nullptr);
    piece->InitFitBoardBlocks(x, y);
    piece->SetPickable(false);
    return piece->singleBlockScriptList.front();
}

/// Starts the fall-down of `cells` as a drop that cleared `rows` would.
void Clear(TheBlockManager& manager, const std::vector<SingleBlock*>& cells,
           std::initializer_list<int> rows) {
    manager.eliminateList = {};
    for (int y : rows) manager.eliminateList.eliminateListY.push_back(y);
    for (auto* fx : manager.combOrStreakEffectList)
        fx->Show(static_cast<int>(rows.size()), fx != manager.combOrStreakEffectList.front());
    if (ScoreTips::Instance) ScoreTips::Instance->InitScore(540);
    manager.ScheduleFallDown(cells);
}

/// The file store under the game, counting its saves.
class CountingStore final : public Platform::PreferenceStore {
public:
    explicit CountingStore(Platform::FilePreferenceStore& file) : _file(file) {}
    std::string GetString(const std::string& key, const std::string& fallback) const override {
        return _file.GetString(key, fallback);
    }
    bool HasKey(const std::string& key) const override { return _file.HasKey(key); }
    void SetString(const std::string& key, const std::string& value) override { _file.SetString(key, value); }
    void RemoveKey(const std::string& key) override { _file.RemoveKey(key); }
    bool Save() override {
        ++saves;
        return _file.Save();
    }
    int saves = 0;

private:
    Platform::FilePreferenceStore& _file;
};

/// A returning player's data folder, fresh.
std::filesystem::path ReturningPlayer(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    std::ifstream in(fs::path(CUBRIK_SOURCE_DIR) / "resources/archive.json");
    auto archive = nlohmann::ordered_json::parse(in);
    archive["newbie"]["force_guide_count"] = 3;
    archive["newbie"]["force_guide_finished"] = true;
    Platform::FilePreferenceStore store(data);
    store.SetString("CubrikArchive", archive.dump());
    store.Save();
    return data;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5))];
}

/// Rows 0 and 1 clear first (18 cells), then, 0.2 s later, rows 3, 4 and 5 (27 more): 45 cells
/// are in the air at the busiest moment. 300 frames are timed.
void RunClear(benchmark::State& state, Platform::Sdl::SdlEngine& engine, TheBlockManager& manager,
              const char* shotVariable) {
    Platform::Scene& scene = engine.scene();
    std::vector<SingleBlock*> early, late;
    for (int x = 0; x < 9; ++x) {
        for (int y : {0, 1}) early.push_back(Place(scene, manager, x, y));
        for (int y : {3, 4, 5}) late.push_back(Place(scene, manager, x, y));
    }
    std::vector<double> update, draw;
    const char* shot = std::getenv(shotVariable);
    std::string error;
    Clear(manager, early, {0, 1});
    for (int frame = 0; frame < 300; ++frame) {
        if (frame == 12) Clear(manager, late, {3, 4, 5});
        engine.Frame(Platform::Sdl::SdlEngine::FRAME_SECONDS);
        update.push_back(engine.updateMilliseconds());
        draw.push_back(engine.drawMilliseconds());
        if (shot && frame == 36 && !engine.Screenshot(shot, error)) state.SkipWithError(error.c_str());
    }
    state.counters["update_median_ms"] = Percentile(update, 0.5);
    state.counters["update_p99_ms"] = Percentile(update, 0.99);
    state.counters["draw_median_ms"] = Percentile(draw, 0.5);
    state.counters["draw_p99_ms"] = Percentile(draw, 0.99);
}

void BM_ClearingFrame(benchmark::State& state) {
    std::string error;
    Platform::Sdl::SdlEngine::Options options;
    options.headless = true;
    auto engine = Platform::Sdl::SdlEngine::Start(options, error);
    if (!engine) {
        state.SkipWithError(error.c_str());
        return;
    }
    Platform::Scene& scene = engine->scene();
    Platform::SeededRandom effects(7), rules(11);
    scene.SetEffectRandom(effects);
    TheBlockManager::SetRulesRandom(&rules);
    Platform::UIResourceLoadManager::SetAtlasLoader(
        [&engine](const std::string& path) { return engine->art().Atlas(path.substr(path.find('/') + 1)); });
    auto physics = std::make_unique<Platform::Physics2D>(scene);
    auto screen = std::make_unique<BenchScreen>();
    PlayTemplates::Register(scene);
    Platform::GameObject& camera = scene.CreateObject("Main Camera");
    auto* manager = scene.Instantiate("TheBlockManager", &camera)->GetComponent<TheBlockManager>();
    manager->Show();
    auto* board = scene.Instantiate("BoardManager", &camera)->GetComponent<BoardManager>();
    board->Init();
    board->Show();
    manager->CreateBlocks(3);
    for (int i = 0; i < 60; ++i) engine->Frame(Platform::Sdl::SdlEngine::FRAME_SECONDS);

    for (auto _ : state) RunClear(state, *engine, *manager, "CUBRIK_PLAY_SHOT");
    TheBlockManager::SetRulesRandom(nullptr);
    Platform::UIResourceLoadManager::SetAtlasLoader(nullptr);
    scene.Destroy(camera);
    scene.FlushDestroyed();
    physics.reset();
}
BENCHMARK(BM_ClearingFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GameScreenClearing(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string error;
    Platform::Sdl::SdlEngine::Options options;
    options.headless = true;
    auto engine = Platform::Sdl::SdlEngine::Start(options, error);
    if (!engine) {
        state.SkipWithError(error.c_str());
        return;
    }
    const fs::path data = ReturningPlayer("cubrik-play-bench");
    Platform::SeededRandom effects(7);
    engine->scene().SetEffectRandom(effects);
    Platform::UIResourceLoadManager::SetAtlasLoader(
        [&scene = engine->scene()](const std::string& path) { return scene.resources().LoadAtlas(path); });
    Cubrik::GameApp::Options gameOptions;
    gameOptions.headless = true;
    gameOptions.seed = 11;
    gameOptions.dataDir = data;
    auto game = Cubrik::GameApp::Start(*engine, gameOptions, error);
    if (!game) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 30; ++i) engine->Frame(Platform::Sdl::SdlEngine::FRAME_SECONDS);
    if (RoundWindows* windows = RoundWindows::Current()) windows->ShowGame();
    for (int i = 0; i < 60; ++i) engine->Frame(Platform::Sdl::SdlEngine::FRAME_SECONDS);
    if (!TheBlockManager::Instance) {
        state.SkipWithError("the game screen did not start a round");
        return;
    }
    for (auto _ : state) RunClear(state, *engine, *TheBlockManager::Instance, "CUBRIK_GAME_SHOT");
    game.reset();
    Platform::UIResourceLoadManager::SetAtlasLoader(nullptr);
    fs::remove_all(data);
}
BENCHMARK(BM_GameScreenClearing)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Drags the first tray piece that fits somewhere to the first place it fits (rows first); false
/// when none does.
bool DragAPiece(Platform::Sdl::SdlScriptTarget& target, Platform::Scene& scene) {
    const PieceTray* tray = PieceTray::Current();
    if (!tray || tray->Round().Over()) return false;
    const auto& round = tray->Round();
    for (int k = 0; k < 3; ++k) {
        TheBlock* piece = TrayDrag::TrayPiece(k);
        const auto* dealt = piece ? round.At(piece->place) : nullptr;
        if (!dealt) continue;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                if (!round.Game().IsFitBoardInPosition(x, y, dealt->shape, dealt->Rotation())) continue;
                Platform::GameObject* holder = scene.Find("TrayDrag");
                if (!holder) holder = &scene.CreateObject("TrayDrag");
                holder->GetOrAddComponent<TrayDrag>().Play(
                    TrayDrag::ToBoard(*piece, x, y),
                    [&target, &scene](PointerStep::Phase phase, Platform::Vector2 w) {
                        const Platform::Vector2 r = scene.viewport().WorldToReference(w);
                        using Platform::Headless::ScriptPointer;
                        target.Pointer(phase == PointerStep::Phase::PRESS  ? ScriptPointer::PRESS
                                       : phase == PointerStep::Phase::MOVE ? ScriptPointer::MOVE
                                                                           : ScriptPointer::RELEASE,
                                       {r.x, r.y});
                    });
                return true;
            }
    }
    return false;
}

// Arg 0: the store writes on the frame thread; 1: on its writer thread.
void BM_DropThatSaves(benchmark::State& state) {
    const bool background = state.range(0) == 1;
    std::string error;
    Platform::Sdl::SdlEngine::Options options;
    options.headless = true;
    auto engine = Platform::Sdl::SdlEngine::Start(options, error);
    if (!engine) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::filesystem::path data = ReturningPlayer("cubrik-save-bench");
    std::vector<double> saving;
    {
        Platform::FilePreferenceStore file(data);
        if (background) file.SaveInBackground();
        CountingStore store(file);
        Platform::SeededRandom effects(7);
        engine->scene().SetEffectRandom(effects);
        Platform::UIResourceLoadManager::SetAtlasLoader([&scene = engine->scene()](const std::string& path) {
            return scene.resources().LoadAtlas(path);
        });
        Cubrik::GameApp::Options gameOptions;
        gameOptions.headless = true;
        gameOptions.seed = 11;
        gameOptions.dataDir = data;
        gameOptions.store = &store;
        auto game = Cubrik::GameApp::Start(*engine, gameOptions, error);
        if (!game) {
            state.SkipWithError(error.c_str());
            return;
        }
        Platform::Sdl::SdlScriptTarget target(*engine);
        auto frame = [&] {
            const int before = store.saves;
            const auto start = std::chrono::steady_clock::now();
            engine->Frame(Platform::Sdl::SdlEngine::FRAME_SECONDS);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            if (store.saves != before) saving.push_back(took.count());
        };
        for (int i = 0; i < 30; ++i) engine->Frame(Platform::Sdl::SdlEngine::FRAME_SECONDS);
        if (RoundWindows* windows = RoundWindows::Current()) windows->ShowGame();
        for (int i = 0; i < 60; ++i) engine->Frame(Platform::Sdl::SdlEngine::FRAME_SECONDS);
        for (auto _ : state) {
            saving.clear();
            for (int drop = 0; drop < 40 && DragAPiece(target, engine->scene()); ++drop)
                for (int i = 0; i < TrayDrag::MOVE_STEPS + 24; ++i) frame();
        }
        file.WaitForSaves();
        game.reset();
        Platform::UIResourceLoadManager::SetAtlasLoader(nullptr);
    }
    std::filesystem::remove_all(data);
    if (saving.empty()) {
        state.SkipWithError("no drop saved");
        return;
    }
    state.counters["saving_frames"] = static_cast<double>(saving.size());
    state.counters["frame_median_ms"] = Percentile(saving, 0.5);
    state.counters["frame_p90_ms"] = Percentile(saving, 0.9);
    state.counters["frame_max_ms"] = Percentile(saving, 1.0);
}
BENCHMARK(BM_DropThatSaves)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
