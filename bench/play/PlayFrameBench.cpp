// The frame budget of a round at its busiest, headless at 540 x 960 in SDL's software renderer:
// the real board, tray manager and effects of the play session, a clear of three lines and,
// with the cells of an earlier clear still in the air, 45 cells falling under physics with
// their flashes, combo and streak bursts and the score pop-up. 300 frames of 1/60 s from the
// drop; update (scripts, tweens, timers, physics) and drawing are timed apart, as CPU
// milliseconds per frame, median and 99th percentile. Budgets: update < 1 ms, drawing < 8 ms.
// CUBRIK_PLAY_SHOT=file.png also writes a picture of the scene 0.4 s after the drop. The second
// benchmark runs the same clear inside the whole game: start-up, the main menu and the game
// screen with its top bar, from a returning player's data folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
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
#include "play/BoardManager.h"
#include "play/CombEffect.h"
#include "play/PlayTemplates.h"
#include "play/RoundScreen.h"
#include "play/ScoreTips.h"
#include "play/SingleBlock.h"
#include "play/TheBlock.h"
#include "play/TheBlockManager.h"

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
    piece->Init(0, 0, nullptr);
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
    const fs::path data = fs::temp_directory_path() / ("cubrik-play-bench-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    {
        std::ifstream in(fs::path(CUBRIK_SOURCE_DIR) / "resources/archive.json");
        auto archive = nlohmann::ordered_json::parse(in);
        archive["newbie"]["force_guide_count"] = 3;
        archive["newbie"]["force_guide_finished"] = true;
        Platform::FilePreferenceStore store(data);
        store.SetString("CubrikArchive", archive.dump());
        store.Save();
    }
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

}  // namespace
