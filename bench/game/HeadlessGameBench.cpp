// The game binary run headless as automation runs it, timed on the machine's clock: a script of
// 60 s of game time (3,600 frames, a round with 19 drags) for a returning player, and the start-up
// alone (one frame, then out), both with a data folder used before and with a fresh one. Budgets:
// the minute of play under 1.5 s, the start-up under 0.15 s.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path Root() {
    return fs::temp_directory_path() / ("cubrik-headless-bench-" + std::to_string(getpid()));
}

// The folders go with the program.
const struct RemoveRoot {
    ~RemoveRoot() {
        std::error_code ec;
        fs::remove_all(Root(), ec);
    }
} removeRoot;

fs::path Folder(const std::string& name) {
    const fs::path dir = Root() / name;
    fs::create_directories(dir);
    return dir;
}

/// A returning player's store: the default archive with the guided first game done.
void StoreReturningPlayer(const fs::path& data) {
    fs::create_directories(data);
    std::ifstream in(fs::path(CUBRIK_SOURCE_DIR) / "resources/archive.json");
    auto archive = nlohmann::ordered_json::parse(in);
    archive["newbie"]["force_guide_count"] = 3;
    archive["newbie"]["force_guide_finished"] = true;
    nlohmann::ordered_json store = nlohmann::ordered_json::object();
    store["CubrikArchive"] = archive.dump();
    std::ofstream(data / "preferences.json") << store.dump();
}

/// 1 s on the menu, the round opening, then 19 drags spread over the board, 3,600 frames in all.
std::string MinuteScript() {
    std::string script = "wait 1\ntap Main(Clone)/BtnPlay\nwait 1.5\n";
    int frames = 60 + 1 + 90;
    const int cells[][2] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}, {6, 6}, {0, 7}, {6, 0}, {3, 2}, {7, 3}, {2, 6}};
    for (int i = 0; i < 19; ++i) {
        const auto& c = cells[i % 10];
        script += "drag tray 0 to " + std::to_string(c[0]) + " " + std::to_string(c[1]) + "\nwait 2.8\n";
        frames += 12 + 168;
    }
    script += "wait " + std::to_string((3600 - frames) / 60.0) + "\n";
    return script;
}

double RunSeconds(const std::string& arguments) {
    const std::string command =
        std::string(CUBRIK_BINARY_DIR) + "/bin/cubrik --headless --seed 7" + arguments;
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(end - start).count();
}

void Time(benchmark::State& state, const std::string& arguments, const fs::path& freshData) {
    for (auto _ : state) {
        if (!freshData.empty()) fs::remove_all(freshData);
        const double seconds = RunSeconds(arguments);
        if (seconds < 0) {
            state.SkipWithError("the game binary failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_MinuteOfPlay(benchmark::State& state) {
    const fs::path dir = Folder("minute");
    std::ofstream(dir / "minute.script") << MinuteScript();
    StoreReturningPlayer(dir / "data");
    Time(state, " --script " + (dir / "minute.script").string() + " --data-dir " + (dir / "data").string(),
         {});
}
BENCHMARK(BM_MinuteOfPlay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartUp(benchmark::State& state) {
    const bool fresh = state.range(0) == 1;
    const fs::path data = Folder(fresh ? "fresh" : "used") / "data";
    StoreReturningPlayer(data);
    // One frame without a script: the start scene, the handshake and the menu's first frame.
    if (!fresh && RunSeconds(" --data-dir " + data.string()) < 0)
        state.SkipWithError("the game binary failed");
    Time(state, " --data-dir " + data.string(), fresh ? data : fs::path());
    state.SetLabel(fresh ? "fresh data folder" : "data folder used before");
}
BENCHMARK(BM_StartUp)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
