// Each member is null when its object does not exist, so a dump taken outside a round still has every member;
// a window counts as open only while it is active in the hierarchy.
#include "progress/ProgressDump.h"

#include "engine/GameObject.h"
#include "progress/GameDayBestScore.h"
#include "progress/GameProgress.h"
#include "progress/LevelUp.h"
#include "progress/OpenTreasure.h"

namespace Main {

namespace {

template <class Window>
bool Open() {
    return Window::instance && Window::instance->gameObject().activeInHierarchy();
}

}  // namespace

nlohmann::ordered_json ProgressDump::Dump() {
    using Json = nlohmann::ordered_json;
    const GameProgress* progress = GameProgress::instance;
    const GameDayBestScore* best = GameDayBestScore::instance;
    Json out = Json::object();
    out["fill"] = progress ? Json(progress->BarFill()) : Json(nullptr);
    out["trophy1"] = progress ? Json(progress->trophy1.level) : Json(nullptr);
    out["trophy2"] = progress ? Json(progress->trophy2.level) : Json(nullptr);
    out["day_best"] = best ? Json(best->GetScore()) : Json(nullptr);
    out["level_up"] = Open<Modules::LevelUp::Scripts::LevelUp>();
    out["treasure"] = Open<Modules::OpenTreasure::Scripts::OpenTreasure>();
    return out;
}

}  // namespace Main
