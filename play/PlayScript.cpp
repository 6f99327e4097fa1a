#include "play/PlayScript.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "platform/engine/Button.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "play/GuideScript.h"
#include "play/RoundScreen.h"
#include "play/SaveBoxManager.h"
#include "play/TheBlock.h"
#include "play/TheBlockManager.h"
#include "play/TrayDrag.h"
#include "progress/PropsManager.h"
#include "progress/PropsUIWindow.h"

namespace {

std::optional<int> Cell(const std::string& word) {
    int v = -1;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size() || v < 0 || v > 8) return std::nullopt;
    return v;
}

}  // namespace

std::variant<DragOrder, std::string> PlayScript::ParseDrag(const std::string& words) {
    std::istringstream in(words);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    const std::string usage = "expected: drag tray K to X Y | drag tray K to savebox | drag savebox to X Y";
    DragOrder order;
    std::size_t at = 0;
    if (w.size() >= 3 && w[0] == "tray") {
        const auto k = Cell(w[1]);
        if (!k || *k > 2) return "tray slot must be 0, 1 or 2: " + w[1];
        order.tray = *k;
        at = 2;
    } else if (!w.empty() && w[0] == "savebox") {
        at = 1;
    } else {
        return usage;
    }
    if (w.size() <= at || w[at] != "to") return usage;
    ++at;
    if (order.tray >= 0 && w.size() == at + 1 && w[at] == "savebox") {
        order.toSaveBox = true;
        return order;
    }
    if (w.size() != at + 2) return usage;
    const auto x = Cell(w[at]), y = Cell(w[at + 1]);
    if (!x || !y) return "board cell must be two numbers 0..8: " + w[at] + " " + w[at + 1];
    order.x = *x;
    order.y = *y;
    return order;
}

std::variant<int, std::string> PlayScript::ParseTapPiece(const std::string& words) {
    std::istringstream in(words);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    const auto k = w.size() == 1 ? Cell(w[0]) : std::nullopt;
    if (!k || *k > 2) return "expected: tap piece K, with K 0, 1 or 2";
    return *k;
}

namespace {

using namespace Platform::Headless;

std::string ScenePath(const Platform::GameObject& object) {
    std::string path = object.name();
    for (const Platform::GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

bool StartsWithWord(const std::string& text, const std::string& word) {
    return text.rfind(word, 0) == 0 && (text.size() == word.size() || text[word.size()] == ' ');
}

StepOutcome TapAt(ScriptTarget& target, ReferencePoint at) {
    target.Pointer(ScriptPointer::PRESS, at);
    target.Pointer(ScriptPointer::RELEASE, at);
    return StepOutcome::Frames(1);
}

/// "tap rotate", "tap piece K", or a tap on the object at a scene path.
void RegisterTap(ScriptCommands& commands, ScriptTarget& target, Platform::Scene& scene) {
    auto check = [](const ScriptStep& step) -> std::optional<std::string> {
        const std::string& words = step.args[0];
        if (!StartsWithWord(words, "piece")) return std::nullopt;
        auto parsed = PlayScript::ParseTapPiece(words.substr(5));
        if (auto* error = std::get_if<std::string>(&parsed)) return *error;
        return std::nullopt;
    };
    auto run = [&target, &scene](const ScriptStep& step) -> StepOutcome {
        const std::string& words = step.args[0];
        if (StartsWithWord(words, "piece")) {
            const int k = std::get<int>(PlayScript::ParseTapPiece(words.substr(5)));
            TheBlock* piece = TrayDrag::TrayPiece(k);
            if (!piece) return StepOutcome::Fail("no piece in tray slot " + std::to_string(k));
            const Platform::Vector2 r =
                scene.viewport().WorldToReference(piece->gameObject().position().xy());
            return TapAt(target, {r.x, r.y});
        }
        std::string path = words;
        if (words == "rotate") {
            Main::PropsManager* props = Main::PropsManager::Instance;
            if (!props || !props->gameObject().activeInHierarchy())
                return StepOutcome::Fail("the rotate button is not shown");
            path = ScenePath(props->gameObject());
        }
        const auto centre = target.ActiveObjectCentre(path);
        if (!centre) return StepOutcome::Fail("no active object at '" + path + "'");
        return TapAt(target, *centre);
    };
    commands.Add("tap", {ArgKind::REST}, run, check);
}

}  // namespace

void PlayScript::Register(Platform::Headless::ScriptCommands& commands,
                          Platform::Headless::ScriptTarget& target, Platform::Scene& scene) {
    using namespace Platform::Headless;
    auto check = [](const ScriptStep& step) -> std::optional<std::string> {
        auto parsed = ParseDrag(step.args.empty() ? std::string() : step.args[0]);
        if (auto* error = std::get_if<std::string>(&parsed)) return *error;
        return std::nullopt;
    };
    auto run = [&target, &scene](const ScriptStep& step) -> StepOutcome {
        const DragOrder order = std::get<DragOrder>(ParseDrag(step.args[0]));
        TheBlock* piece = order.tray >= 0 ? TrayDrag::TrayPiece(order.tray) : TrayDrag::SaveBoxPiece();
        if (!piece)
            return StepOutcome::Fail(order.tray >= 0 ? "no piece in tray slot " + std::to_string(order.tray)
                                                     : "the save box holds no piece");
        auto steps =
            order.toSaveBox ? TrayDrag::ToSaveBox(*piece) : TrayDrag::ToBoard(*piece, order.x, order.y);
        TrayDrag::HoldIfTurnable(*piece, steps);
        const int frames = static_cast<int>(steps.size()) + 2;
        Platform::GameObject* holder = scene.Find("TrayDrag");
        if (!holder) holder = &scene.CreateObject("TrayDrag");
        auto& hand = holder->GetOrAddComponent<TrayDrag>();
        hand.Play(std::move(steps), [&target, &scene](PointerStep::Phase phase, Platform::Vector2 world) {
            const Platform::Vector2 r = scene.viewport().WorldToReference(world);
            const ScriptPointer p = phase == PointerStep::Phase::PRESS  ? ScriptPointer::PRESS
                                    : phase == PointerStep::Phase::MOVE ? ScriptPointer::MOVE
                                                                        : ScriptPointer::RELEASE;
            target.Pointer(p, {r.x, r.y});
        });
        return StepOutcome::Frames(frames);
    };
    commands.Add("drag", {ArgKind::REST}, run, check);
    RegisterTap(commands, target, scene);
}

nlohmann::ordered_json PlayScript::BoardDump() {
    RoundScreen* screen = RoundScreen::Current();
    if (!screen) return nullptr;
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& row : screen->blockGame().board) {
        std::string text;
        for (int v : row) text += static_cast<char>('0' + v);
        rows.push_back(text);
    }
    return rows;
}

nlohmann::ordered_json PlayScript::TrayDump() {
    TheBlockManager* manager = TheBlockManager::Instance;
    if (!manager) return nullptr;
    nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
    const TheBlock* held = manager->saveBoxManager ? manager->saveBoxManager->saveBoxTheBlock : nullptr;
    for (int k = 0; k < 3; ++k)
        if (const TheBlock* piece = TrayDrag::TrayPiece(k))
            pieces.push_back(
                {{"slot", k},
                 {"shape", std::string(Modules::BlockGame::Scripts::BlockShape::Name(piece->theBlockShape))},
                 {"rotation", piece->lateCubeRotation},
                 {"turns", piece->userCubeRotationIndex},
                 {"can_rotate", piece->UserCanRotate()},
                 {"in_savebox", false},
                 {"pickable", piece->Pickable()}});
    if (held)
        pieces.push_back(
            {{"slot", "savebox"},
             {"shape", std::string(Modules::BlockGame::Scripts::BlockShape::Name(held->theBlockShape))},
             {"rotation", held->lateCubeRotation},
             {"turns", held->userCubeRotationIndex},
             {"can_rotate", held->UserCanRotate()},
             {"in_savebox", true},
             {"pickable", held->Pickable()}});
    return pieces;
}

nlohmann::ordered_json PlayScript::RoundDump() {
    TheBlockManager* manager = TheBlockManager::Instance;
    if (!manager) return nullptr;
    return {{"over", manager->_isGameOver}, {"canResurgence", manager->_canRsesurrection}};
}

nlohmann::ordered_json PlayScript::PropsWindowDump() {
    const Main::PropsUIWindow* window = Main::PropsUIWindow::Instance;
    if (!window || !window->gameObject().activeInHierarchy()) return nullptr;
    static constexpr const char* STATES[] = {"GetFree", "GetNow", "Collected"};
    nlohmann::ordered_json out;
    out["state"] = STATES[static_cast<int>(window->currentObtainBtnStatus())];
    const bool ticking = window->Txt_Tick && window->Txt_Tick->gameObject().activeInHierarchy();
    out["tick"] =
        ticking ? nlohmann::ordered_json(window->Txt_Tick->text()) : nlohmann::ordered_json(nullptr);
    out["remaining"] = nullptr;
    if (window->remainingCountLabel && window->remainingCountLabel->activeInHierarchy() &&
        window->singleFreeCountImage) {
        const auto& pictures = window->SpriteFreeCount;
        const auto at = std::find(pictures.begin(), pictures.end(), window->singleFreeCountImage->sprite());
        if (at != pictures.end()) out["remaining"] = at - pictures.begin();
    }
    out["interactable"] = window->Btn_Obtain && window->Btn_Obtain->interactable;
    out["attention"] = window->attentionEffect && window->attentionEffect->activeInHierarchy();
    return out;
}

std::vector<std::pair<std::string, std::function<nlohmann::ordered_json()>>> PlayScript::DumpSections() {
    return {{"board", &BoardDump},
            {"tray", &TrayDump},
            {"guide", &GuideScript::Dump},
            {"round", &RoundDump},
            {"rotateMode", [] { return nlohmann::ordered_json(Main::PropsManager::RotateModeOn()); }},
            {"rotateProps", [] { return nlohmann::ordered_json(Main::PropsManager::GetRotatePropsCount()); }},
            {"propsWindow", &PropsWindowDump}};
}
