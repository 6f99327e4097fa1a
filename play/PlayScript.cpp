// The driver's words are parsed into orders before anything is touched, so a malformed command changes
// nothing; the dumps read the live tray and board, not a copy of them.
#include "play/PlayScript.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <sstream>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "play/BoardManager.h"
#include "play/CombEffect.h"
#include "play/EliminateEffect.h"
#include "play/GuideScript.h"
#include "play/PieceTray.h"
#include "play/RoundHint.h"
#include "play/RoundScreen.h"
#include "play/SaveBoxManager.h"
#include "play/SingleBlock.h"
#include "play/SingleBoardBlock.h"
#include "play/TheBlock.h"
#include "play/TheBlockManager.h"
#include "play/TrayDrag.h"
#include "progress/PropsManager.h"
#include "progress/PropsUIWindow.h"

namespace {

// The parse must use up the whole word, so "4x", "" and "9" all give nullopt, as does "+4", since
// from_chars takes no plus sign. Leading zeros pass: "04" is 4. Callers with a narrower range,
// such as the tray slots, test it themselves afterwards.
std::optional<int> Cell(const std::string& word) {
    int v = -1;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size() || v < 0 || v > 8) return std::nullopt;
    return v;
}

}  // namespace

// Reads the words left to right, with at marking the next one to read: the source comes first,
// then "to" or "over", then the target. For "tray 1 to 4 5" at goes from 2 to 3, and the size must
// be exactly 5. The string alternative is the error message; an order is returned only once the
// whole command has parsed.
std::variant<DragOrder, std::string> PlayScript::ParseDrag(const std::string& words) {
    std::istringstream in(words);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    const std::string usage =
        "expected: drag tray K to X Y | drag tray K over X Y | drag tray K to savebox | drag savebox to X Y";
    DragOrder order;
    std::size_t at = 0;
    if (w.size() >= 3 && w[0] == "tray") {
        const auto k = Cell(w[1]);
        // Cell lets 0..8 through, so the tray's own limit of 2 is tested here.
        if (!k || *k > 2) return "tray slot must be 0, 1 or 2: " + w[1];
        order.tray = *k;
        at = 2;
    } else if (!w.empty() && w[0] == "savebox") {
        // order.tray keeps its default here. The tests below tell the two sources apart by its
        // sign, so that default must stay negative.
        at = 1;
    } else {
        return usage;
    }
    if (w.size() <= at || (w[at] != "to" && w[at] != "over")) return usage;
    order.hold = w[at] == "over";
    ++at;
    // Hovering is taken for a tray piece over a board cell only. "tray 0 over savebox" has four
    // words where five are needed, and ends in the usage text.
    if (order.hold && (order.tray < 0 || w.size() != at + 2)) return usage;
    // Needs a tray piece, so "savebox to savebox" falls through to the word count below and is
    // refused. x and y keep their defaults, and the drag command does not read them when toSaveBox
    // is set.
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

// The first nine words are the board's rows from y = 0 down, and each further word is one piece.
// Parsing stops at the first word that fails and returns its message, so a caller gets a full
// order or none.
std::variant<SetUpOrder, std::string> PlayScript::ParseSetUp(const std::string& words) {
    std::istringstream in(words);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    if (w.size() < 9 || w.size() > 12)
        return "expected: setup ROW0 ... ROW8 [SHAPE:DEGREES ...], nine rows of nine digits and up to three "
               "pieces";
    SetUpOrder order;
    for (int y = 0; y < 9; ++y) {
        const std::string& row = w[static_cast<std::size_t>(y)];
        // The length is tested along with the characters, so the loop below can read nine of them
        // without a bounds test.
        if (row.size() != 9 || row.find_first_not_of("01") != std::string::npos)
            return "board row " + std::to_string(y) + " must be nine digits 0 or 1: " + row;
        // The grid is indexed row first: the third character of the first row word is x = 2, y =
        // 0, stored at board[0][2].
        for (int x = 0; x < 9; ++x) order.board[y][x] = row[static_cast<std::size_t>(x)] - '0';
    }
    // A line is cleared as the outcome of a drop, so a board that already holds a complete one is
    // refused here, where the message can still reach the script's writer.
    if (Modules::BlockGame::Scripts::BlockGame::CheckBoardAndEliminate(order.board).LineCount() > 0)
        return "the board has a full row, column or square, which would clear at once";
    for (std::size_t i = 9; i < w.size(); ++i) {
        // Without a colon find gives npos, substr then takes the whole word as the name, and
        // degrees stays -1, so "NAME" alone is refused by the test below.
        const std::size_t colon = w[i].find(':');
        const int shape = Modules::BlockGame::Scripts::BlockShape::FromName(w[i].substr(0, colon));
        int degrees = -1;
        if (colon != std::string::npos) {
            const std::string d = w[i].substr(colon + 1);
            const auto [end, ec] = std::from_chars(d.data(), d.data() + d.size(), degrees);
            // from_chars stops at the first character that is not a digit and reports success for
            // "90x", so leftover characters are turned back into the invalid -1.
            if (ec != std::errc() || end != d.data() + d.size()) degrees = -1;
        }
        if (shape < 0 || (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270))
            return "a piece is SHAPE:DEGREES with a shape name and 0, 90, 180 or 270: " + w[i];
        order.pieces.emplace_back(shape, degrees);
    }
    return order;
}

// Takes what follows the word "piece", so the leading space is skipped by the stream. Exactly one
// word is accepted: "1" gives 1, while "1 2" and "3" give the message.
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

// Walks up the parents and puts each name in front, so an object C below B below A gives "A/B/C",
// the form in which the tap command takes its targets.
std::string ScenePath(const Platform::GameObject& object) {
    std::string path = object.name();
    for (const Platform::GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// The prefix must end the text or be followed by a space. "cell 3 4" matches "cell" but
// "cellar/door" does not, so a scene path that merely begins with those letters is still tapped as
// a path.
bool StartsWithWord(const std::string& text, const std::string& word) {
    return text.rfind(word, 0) == 0 && (text.size() == word.size() || text[word.size()] == ' ');
}

// Press and release share one point, so the travel is 0, below PieceInput::TAP_TRAVEL, and the
// pieces and the board take it for a tap. One frame then passes before the script goes on.
StepOutcome TapAt(ScriptTarget& target, ReferencePoint at) {
    target.Pointer(ScriptPointer::PRESS, at);
    target.Pointer(ScriptPointer::RELEASE, at);
    return StepOutcome::Frames(1);
}

/// "tap rotate", "tap piece K", or a tap on the object at a scene path.
void RegisterTap(ScriptCommands& commands, ScriptTarget& target, Platform::Scene& scene) {
    // Tests the wording alone, without a scene. The run step below unwraps the same parses with no
    // test of its own, so whatever it accepts must be accepted here first. Any other wording
    // passes as a scene path, which can be looked up only at run time.
    auto check = [](const ScriptStep& step) -> std::optional<std::string> {
        const std::string& words = step.args[0];
        if (StartsWithWord(words, "cell")) {
            std::istringstream in(words.substr(4));
            // more catches a surplus word: "cell 3 4 5" leaves "5" in it and is refused.
            std::string x, y, more;
            in >> x >> y >> more;
            if (!Cell(x) || !Cell(y) || !more.empty()) return "expected: tap cell X Y, with X and Y 0..8";
            return std::nullopt;
        }
        if (!StartsWithWord(words, "piece")) return std::nullopt;
        auto parsed = PlayScript::ParseTapPiece(words.substr(5));
        if (auto* error = std::get_if<std::string>(&parsed)) return *error;
        return std::nullopt;
    };
    // Three ways to find the point, all ending in TapAt: a tray slot, a board cell, or the centre
    // of an active object. A missing target is reported as a failed step before any pointer event
    // is sent.
    auto run = [&target, &scene](const ScriptStep& step) -> StepOutcome {
        const std::string& words = step.args[0];
        if (StartsWithWord(words, "piece")) {
            const int k = std::get<int>(PlayScript::ParseTapPiece(words.substr(5)));
            TheBlock* piece = TrayDrag::TrayPiece(k);
            if (!piece) return StepOutcome::Fail("no piece in tray slot " + std::to_string(k));
            // Pieces stand in world units while the script's pointer works in reference points, so
            // the viewport converts between them, as it does for cells and drags.
            const Platform::Vector2 r =
                scene.viewport().WorldToReference(piece->gameObject().position().xy());
            return TapAt(target, {r.x, r.y});
        }
        if (StartsWithWord(words, "cell")) {
            std::istringstream in(words.substr(4));
            std::string x, y;
            in >> x >> y;
            BoardManager* board = BoardManager::instance;
            if (!board || board->blockConvertPositionList.size() < 9)
                return StepOutcome::Fail("no board is shown");
            // The position list is indexed row first, so "cell 3 5" reads entry [5][3].
            const Platform::Vector2 r =
                scene.viewport().WorldToReference(board->blockConvertPositionList[*Cell(y)][*Cell(x)].xy());
            return TapAt(target, {r.x, r.y});
        }
        std::string path = words;
        // The bare word stands for the props manager's object. It is turned into that object's
        // path, so the lookup below serves it like a path typed in the script.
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

// Adds the drag, tap and hint commands. The run steps keep references to target and scene, so both
// must outlive the commands. A drag only sets up a TrayDrag component, which then plays the steps
// over the following frames.
void PlayScript::Register(Platform::Headless::ScriptCommands& commands,
                          Platform::Headless::ScriptTarget& target, Platform::Scene& scene) {
    using namespace Platform::Headless;
    auto check = [](const ScriptStep& step) -> std::optional<std::string> {
        auto parsed = ParseDrag(step.args.empty() ? std::string() : step.args[0]);
        if (auto* error = std::get_if<std::string>(&parsed)) return *error;
        return std::nullopt;
    };
    auto run = [&target, &scene](const ScriptStep& step) -> StepOutcome {
        // The words are parsed a second time because a step carries its text, not the order.
        // std::get throws if it finds the error string, so a step must have passed check before it
        // runs.
        const DragOrder order = std::get<DragOrder>(ParseDrag(step.args[0]));
        TheBlock* piece = order.tray >= 0 ? TrayDrag::TrayPiece(order.tray) : TrayDrag::SaveBoxPiece();
        if (!piece)
            return StepOutcome::Fail(order.tray >= 0 ? "no piece in tray slot " + std::to_string(order.tray)
                                                     : "the save box holds no piece");
        auto steps =
            order.toSaveBox ? TrayDrag::ToSaveBox(*piece) : TrayDrag::ToBoard(*piece, order.x, order.y);
        // Must come before the frame count below, so that any steps it adds are counted too.
        TrayDrag::HoldIfTurnable(*piece, steps);
        if (order.hold) {
            // Held still over the cell instead of released: the preview shows a step behind.
            steps.back().phase = PointerStep::Phase::MOVE;
            // With the release gone, the doubled last move lets the preview catch up with the
            // chosen cell, as in PieceInput::HoldAt. The piece stays held when the command ends.
            steps.push_back(steps.back());
        }
        // Taken before steps is moved into Play, after which its size can no longer be relied on.
        // Six steps make the script wait eight frames, two more than the steps themselves.
        const int frames = static_cast<int>(steps.size()) + 2;
        // Found by name first, so later drags reuse the same object and its TrayDrag instead of
        // piling up new ones.
        Platform::GameObject* holder = scene.Find("TrayDrag");
        if (!holder) holder = &scene.CreateObject("TrayDrag");
        auto& hand = holder->GetOrAddComponent<TrayDrag>();
        // The conversion to reference points happens as each step is played, not when the drag is
        // set up, so it uses the viewport of that moment.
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
    commands.Add("hint", {}, [](const ScriptStep&) -> StepOutcome {
        RoundHint* hint = RoundHint::Current();
        // All three are needed: the hint itself, a tray and a game screen. Without them the step
        // fails instead of passing silently.
        if (!hint || !PieceTray::Current() || !RoundScreen::Current())
            return StepOutcome::Fail("hint needs a round on the game screen");
        hint->Show();
        return StepOutcome::Frames(1);
    });
}

// Kept apart from Register because it needs the allowed callback. That callback is moved into the
// run step and asked at each use, so the answer may change after registration.
void PlayScript::RegisterSetUp(Platform::Headless::ScriptCommands& commands, std::function<bool()> allowed) {
    auto check = [](const ScriptStep& step) -> std::optional<std::string> {
        auto parsed = ParseSetUp(step.args[0]);
        if (auto* error = std::get_if<std::string>(&parsed)) return *error;
        return std::nullopt;
    };
    auto run = [allowed = std::move(allowed)](const ScriptStep& step) -> StepOutcome {
        // Asked before the round is looked up, so a refused setup leaves the board and the pieces
        // as they were.
        if (!allowed()) return StepOutcome::Fail("setup works only in the debug environment");
        TheBlockManager* manager = TheBlockManager::Instance;
        if (!manager || !BoardManager::instance || !RoundScreen::Current())
            return StepOutcome::Fail("setup needs a round on the game screen");
        const SetUpOrder order = std::get<SetUpOrder>(ParseSetUp(step.args[0]));
        manager->SetUpPosition(order.board, order.pieces);
        return StepOutcome::Frames(1);
    };
    commands.Add("setup", {ArgKind::REST}, run, check);
}

// Gives one string per row with one digit per cell, the same form as the row words of the setup
// command, so a dumped board of 0s and 1s can be pasted into a script. Null means no game screen,
// which differs from an empty board.
nlohmann::ordered_json PlayScript::BoardDump() {
    if (!RoundScreen::Current()) return nullptr;
    // A screen without a tray yet shows an empty board.
    static const Modules::BlockGame::Scripts::BoardGrid EMPTY{};
    const PieceTray* tray = PieceTray::Current();
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& row : tray ? tray->Round().Board() : EMPTY) {
        std::string text;
        for (int v : row) text += static_cast<char>('0' + v);
        rows.push_back(text);
    }
    return rows;
}

namespace {

/// The tray place a piece comes home to (0 right, 1 middle, 2 left), whichever slot it counts as.
int HomePlace(const TheBlockManager& manager, const TheBlock& piece) {
    // Works from the home position, so a piece lifted over the board still reports its place. The
    // point is brought into the manager's own space because PATH_X is measured there.
    const float x = manager.gameObject().InverseTransformPoint(piece.defaultPosition).x;
    // The strict comparison keeps the lower place on a tie.
    int nearest = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(x - TheBlockManager::PATH_X[k]) < std::fabs(x - TheBlockManager::PATH_X[nearest]))
            nearest = k;
    return nearest;
}

}  // namespace

// Empty slots are skipped, so an entry's index in the array need not be its slot; readers should
// go by "slot". Null means no tray manager, an empty array a tray with no pieces.
nlohmann::ordered_json PlayScript::TrayDump() {
    TheBlockManager* manager = TheBlockManager::Instance;
    if (!manager) return nullptr;
    nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
    const TheBlock* held = manager->saveBoxManager ? manager->saveBoxManager->HeldPiece() : nullptr;
    for (int k = 0; k < 3; ++k)
        if (const TheBlock* piece = TrayDrag::TrayPiece(k))
            pieces.push_back(
                {{"slot", k},
                 {"place", HomePlace(*manager, *piece)},
                 {"shape", std::string(Modules::BlockGame::Scripts::BlockShape::Name(piece->Shape()))},
                 {"rotation", piece->Rotation()},
                 {"turns", piece->Turns()},
                 {"can_rotate", piece->UserCanRotate()},
                 {"in_savebox", false},
                 {"pickable", piece->Pickable()}});
    // The stored piece comes last and has the word "savebox" where tray pieces have numbers in
    // "slot" and "place".
    if (held)
        pieces.push_back(
            {{"slot", "savebox"},
             {"place", "savebox"},
             {"shape", std::string(Modules::BlockGame::Scripts::BlockShape::Name(held->Shape()))},
             {"rotation", held->Rotation()},
             {"turns", held->Turns()},
             {"can_rotate", held->UserCanRotate()},
             {"in_savebox", true},
             {"pickable", held->Pickable()}});
    return pieces;
}

namespace {

// Writes red, green, blue and alpha as two digits each. A byte of 200 splits into 12 and 8 and is
// written "C8".
std::string HexColour(const Platform::Color& c) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string text = "#";
    for (float v : {c.r, c.g, c.b, c.a}) {
        const std::uint8_t b = Platform::Color::ToByte(v);
        text += DIGITS[b >> 4];
        text += DIGITS[b & 15];
    }
    return text;
}

// Compares the colours after rounding to bytes, so tiny float differences left by blending do not
// make equal colours differ.
bool SameColour(const Platform::Color& a, const Platform::Color& b) {
    return HexColour(a) == HexColour(b);
}

// Shares its name with the word parser above; the arguments pick the overload. A null colour
// becomes a JSON null, so both keys are present in each cell.
nlohmann::ordered_json Cell(const char* state, const Platform::Color* colour) {
    return {{"state", state}, {"color", colour ? nlohmann::ordered_json(HexColour(*colour)) : nullptr}};
}

}  // namespace

// Describes what is drawn on each cell, where BoardDump gives the round's own grid. The first
// match wins: a placed piece cell, then a lit board slot, then the hint, then empty. A cell under
// both a landing preview and a hint therefore reads "landing".
nlohmann::ordered_json PlayScript::CellsDump() {
    TheBlockManager* manager = TheBlockManager::Instance;
    BoardManager* board = BoardManager::instance;
    if (!manager || !board || board->singleBoardBlockScriptsList.size() != 9) return nullptr;
    const RoundHint* hint = RoundHint::Current();
    std::array<std::array<const SingleBlock*, 9>, 9> placed{};
    // fitSingleBlockList holds the cells of all pieces dealt this round, so those not on the board
    // or already falling away are left out. The range test also guards the array index below.
    for (const SingleBlock* cell : manager->fitSingleBlockList)
        if (cell->isFit && !cell->falling && cell->x >= 0 && cell->x <= 8 && cell->y >= 0 && cell->y <= 8)
            placed[cell->y][cell->x] = cell;
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int y = 0; y < 9; ++y) {
        nlohmann::ordered_json row = nlohmann::ordered_json::array();
        for (int x = 0; x < 9; ++x) {
            const SingleBlock* cell = placed[y][x];
            // Only the outer list's size was tested above, so each row is tested before it is
            // indexed.
            const SingleBoardBlock* slot = board->singleBoardBlockScriptsList[y].size() == 9
                                               ? board->singleBoardBlockScriptsList[y][x]
                                               : nullptr;
            if (cell && cell->spriteRenderer) {
                const Platform::Color& c = cell->spriteRenderer->color();
                // The state is read from the colour on screen, with the highlight tested first: if
                // both colours round to the same bytes, the cell counts as "line".
                const char* state = SameColour(c, cell->highLightColor) ? "line"
                                    : SameColour(c, cell->greyColor)    ? "greyed"
                                                                        : "filled";
                row.push_back(Cell(state, &c));
            } else if (slot && slot->singleSpriteRenderer && slot->singleSpriteRenderer->enabled()) {
                row.push_back(Cell("landing", &slot->singleSpriteRenderer->color()));
            } else if (hint && hint->Covers(x, y)) {
                row.push_back(Cell("hint", nullptr));
            } else {
                row.push_back(Cell("empty", nullptr));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

nlohmann::ordered_json PlayScript::EffectsDump() {
    TheBlockManager* manager = TheBlockManager::Instance;
    nlohmann::ordered_json out;
    // Gives -1 when there is no manager, the list is too short or the entry is null, so a reader
    // can tell a missing effect from a level.
    auto level = [manager](std::size_t i) {
        // One arm is a member and the other a temporary, so the result is a copy, which the
        // reference keeps alive until the lambda returns.
        const auto& list = manager ? manager->combOrStreakEffectList : std::vector<CombEffect*>();
        return i < list.size() && list[i] ? list[i]->lastLevel() : -1;
    };
    out["combo"] = level(0);
    out["streak"] = level(1);
    const EliminateEffect* lines = EliminateEffect::instance;
    out["line"] = lines && !lines->lastKind().empty() ? nlohmann::ordered_json(lines->lastKind()) : nullptr;
    return out;
}

// Null while no hint is on show. The move comes from RoundHint, and the slot is found here by
// matching places against the tray.
nlohmann::ordered_json PlayScript::HintDump() {
    const RoundHint* hint = RoundHint::Current();
    if (!hint || !hint->Shown()) return nullptr;
    const RoundHint::Suggestion& move = *hint->Shown();
    nlohmann::ordered_json slot = "savebox";
    // "slot" is the number the drag command takes, while "place" is the round's own, so the two
    // may differ. The loop is skipped for a move that starts from the save box, leaving the word
    // "savebox".
    for (int k = 0; k < 3 && move.place != Modules::Round::Scripts::SAVE_BOX; ++k)
        if (const TheBlock* piece = TrayDrag::TrayPiece(k); piece && piece->place == move.place) slot = k;
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    // Each cell becomes an array of two, so x = 3, y = 4 is written [3, 4].
    for (const auto& cell : move.cells) cells.push_back({cell.x, cell.y});
    nlohmann::ordered_json out = {
        {"slot", slot},
        {"place", move.place == Modules::Round::Scripts::SAVE_BOX ? nlohmann::ordered_json("savebox")
                                                                  : nlohmann::ordered_json(move.place)},
        {"shape", std::string(Modules::BlockGame::Scripts::BlockShape::Name(move.shape))},
        {"rotation", move.rotation},
        {"turns", move.turns},
        {"to", move.toSaveBox ? "savebox" : "board"}};
    // A move into the save box has no board cell, so both keys stay but hold null.
    out["x"] = move.toSaveBox ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(move.x);
    out["y"] = move.toSaveBox ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(move.y);
    out["cells"] = cells;
    return out;
}

nlohmann::ordered_json PlayScript::RoundDump() {
    TheBlockManager* manager = TheBlockManager::Instance;
    if (!manager) return nullptr;
    nlohmann::ordered_json out = {{"over", manager->isGameOver},
                                  {"canResurgence", !manager->Round().RevivalSpent()}};
    // A round without hints dumps as it did before there were hints.
    const RoundHint* hint = RoundHint::Current();
    // Once a hint has been counted or asked for, both keys appear. "hint" may still be null when
    // nothing is on show at that moment.
    if (manager->hintsUsed > 0 || (hint && hint->Asked())) {
        out["hints"] = manager->hintsUsed;
        out["hint"] = HintDump();
    }
    return out;
}

// Reads the window's widgets as the player sees them; a hidden window gives null.
nlohmann::ordered_json PlayScript::PropsWindowDump() {
    const Main::PropsUIWindow* window = Main::PropsUIWindow::Instance;
    if (!window || !window->gameObject().activeInHierarchy()) return nullptr;
    static constexpr const char* STATES[] = {"GetFree", "GetNow", "Collected"};
    nlohmann::ordered_json out;
    // The status number is the index, so STATES must follow the order of that enum, and a status
    // added there needs a name here.
    out["state"] = STATES[static_cast<int>(window->currentObtainBtnStatus())];
    // The label may keep its last text while hidden, so the text is given only when the label is
    // active.
    const bool ticking = window->Txt_Tick && window->Txt_Tick->gameObject().activeInHierarchy();
    out["tick"] =
        ticking ? nlohmann::ordered_json(window->Txt_Tick->text()) : nlohmann::ordered_json(nullptr);
    // The count is shown as a picture, so it is worked out from which one is on display: the third
    // entry of SpriteFreeCount gives 2. It stays null when the label is hidden or the picture is
    // not in the list.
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

// Pairs each section name with a function instead of a value, so a section reads the state of the
// moment it is called and the list can be built before a round exists. The vector keeps the order
// written here.
std::vector<std::pair<std::string, std::function<nlohmann::ordered_json()>>> PlayScript::DumpSections() {
    return {{"board", &BoardDump},
            {"cells", &CellsDump},
            {"tray", &TrayDump},
            {"guide", &GuideScript::Dump},
            {"round", &RoundDump},
            {"rotateMode", [] { return nlohmann::ordered_json(Main::PropsManager::RotateModeOn()); }},
            {"rotateProps", [] { return nlohmann::ordered_json(Main::PropsManager::GetRotatePropsCount()); }},
            {"propsWindow", &PropsWindowDump},
            {"effects", &EffectsDump}};
}
