// Each exported function answers with malloc'ed JSON that the page's script frees; points go from window
// pixels to CSS pixels by the display's pixel ratio, and the dump has the headless one's sections.
#include "app/web/WebAutomation.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/cubrik/GameApp.h"
#include "engine/Scene.h"
#include "platform/Random.h"
#include "platform/sdl/SdlEngine.h"
#include "platform/sdl/SdlScriptTarget.h"
#include "play/PlayScript.h"
#include "play/TheBlock.h"
#include "play/TrayDrag.h"
#include "round/RoundState.h"
#include "solver/Planner.h"
#include "solver/RoundSituation.h"

namespace Cubrik {

namespace {

using Json = nlohmann::ordered_json;

/// A reply for the page's script: malloc'ed UTF-8 that the caller frees.
char* Reply(const Json& value) {
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

Json CssPoint(Platform::Sdl::SdlEngine& engine, Platform::Vector2 window) {
    const float k = engine.display().PixelsPerPoint();
    return {window.x / k, window.y / k};
}

}  // namespace

WebAutomation* WebAutomation::instance = nullptr;

WebAutomation::WebAutomation(Platform::Sdl::SdlEngine& e)
    : engine(e), target(std::make_unique<Platform::Sdl::SdlScriptTarget>(e)) {
    for (auto& [name, fill] : PlayScript::DumpSections()) target->AddDumpSection(name, fill);
    GameApp::AddDumpSections(*target);
    instance = this;
}

WebAutomation::~WebAutomation() {
    if (instance == this) instance = nullptr;
}

/// The headless dump's snapshot of this frame.
extern "C" EMSCRIPTEN_KEEPALIVE char* cubrik_snapshot() {
    if (!WebAutomation::instance) return Reply(nullptr);
    return Reply(WebAutomation::instance->target->Snapshot());
}

/// The centre of the active object at a scene path, [x, y] in CSS pixels, or null.
extern "C" EMSCRIPTEN_KEEPALIVE char* cubrik_locate(const char* path) {
    auto* automation = WebAutomation::instance;
    if (!automation) return Reply(nullptr);
    const auto at = automation->target->ActiveObjectCentre(path);
    if (!at) return Reply(nullptr);
    const auto window = automation->engine.scene().viewport().ReferenceToWindow({at->x, at->y});
    return Reply(CssPoint(automation->engine, window));
}

/// The finger's path that drags tray piece k (0 right, 1 middle, 2 left) until its first cell
/// stands over board cell (x, y): [["press"|"move"|"release", x, y], ...] in CSS pixels, one step
/// a frame; null when slot k holds no piece.
extern "C" EMSCRIPTEN_KEEPALIVE char* cubrik_plan_drag(int k, int x, int y) {
    auto* automation = WebAutomation::instance;
    TheBlock* piece = automation ? TrayDrag::TrayPiece(k) : nullptr;
    if (!piece) return Reply(nullptr);
    auto steps = TrayDrag::ToBoard(*piece, x, y);
    TrayDrag::HoldIfTurnable(*piece, steps);
    Json path = Json::array();
    const auto& viewport = automation->engine.scene().viewport();
    for (const PointerStep& step : steps) {
        const char* phase = step.phase == PointerStep::Phase::PRESS  ? "press"
                            : step.phase == PointerStep::Phase::MOVE ? "move"
                                                                     : "release";
        Json point = CssPoint(automation->engine, viewport.WorldToWindow(step.world));
        path.push_back({phase, point[0], point[1]});
    }
    return Reply(path);
}

/// The hint shown now, as the dump's round member gives it, or null: a light read for timing a tap.
extern "C" EMSCRIPTEN_KEEPALIVE char* cubrik_hint() {
    return Reply(PlayScript::HintDump());
}

/// The hint's planner on the page's clock: `decisions` plans (at least one) of a seeded game played
/// by the planner itself with the save box and no turns, a new game whenever one ends, each plan
/// timed alone: {"decisions", "games", "p50_ms", "p99_ms", "max_ms"}.
extern "C" EMSCRIPTEN_KEEPALIVE char* cubrik_bench_planner(int decisions) {
    using Modules::Round::Scripts::RoundState;
    Solver::Planner planner;
    Platform::SeededRandom rng(7);
    RoundState round(std::nullopt);
    std::vector<double> times;
    int games = 1;
    while (static_cast<int>(times.size()) < std::max(decisions, 1)) {
        bool dealt = false;
        for (int place = 0; place < Modules::Round::Scripts::TRAY_PLACES; ++place)
            dealt = dealt || round.At(place);
        if (!dealt) round.Deal(rng);
        const Solver::RoundSituation question = Solver::SituationOf(round, false);
        const double start = emscripten_get_now();
        const Solver::Plan plan = planner.Best(question.situation);
        times.push_back(emscripten_get_now() - start);
        for (const Solver::Move& move : plan.moves)
            round.Place(question.PlaceOf(move.piece), move.x, move.y, 0);
        if (plan.kept >= 0 && plan.kept != Solver::Plan::SAVE_BOX_PIECE)
            round.StoreInBox(question.PlaceOf(plan.kept));
        if (!plan.complete) {
            round = RoundState(std::nullopt);
            ++games;
        }
    }
    std::sort(times.begin(), times.end());
    auto at = [&](double fraction) {
        return times[std::min(times.size() - 1,
                              static_cast<std::size_t>(fraction * (times.size() - 1) + 0.5))];
    };
    return Reply({{"decisions", times.size()},
                  {"games", games},
                  {"p50_ms", at(0.5)},
                  {"p99_ms", at(0.99)},
                  {"max_ms", times.back()}});
}

}  // namespace Cubrik
