// The ghost is a pool of the idle hint's own markers under the board, so neither hint hides the
// other; it is checked against the live round every frame and goes once anything in it changed.
#include "play/RoundHint.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "play/BoardManager.h"
#include "play/LightTips.h"
#include "play/PieceTray.h"
#include "play/RoundScreen.h"
#include "play/SaveBoxManager.h"
#include "progress/PropsManager.h"
#include "solver/Planner.h"
#include "solver/RoundSituation.h"

using Modules::Round::Scripts::RoundState;
using Modules::Round::Scripts::TrayPiece;

namespace {

/// The save box's width in board cells.
constexpr float SAVE_BOX_CELLS = 2.0f;

// Compares board, over flag and tray pieces in order. The sizes are checked first because the loop
// indexes both trays by the length of a.
bool SameRound(const RoundState& a, const RoundState& b) {
    if (a.Board() != b.Board() || a.Over() != b.Over() || a.Tray().size() != b.Tray().size()) return false;
    for (std::size_t i = 0; i < a.Tray().size(); ++i)
        if (!(a.Tray()[i] == b.Tray()[i])) return false;
    return true;
}

// True only while a hint may be on screen. Offered and Show use PieceTray::Current() without a
// null check of their own, relying on the one made here.
bool Playable() {
    RoundScreen* screen = RoundScreen::Current();
    return screen && screen->NewbGuideFinished() && !screen->OpenUIWindow() && PieceTray::Current();
}

}  // namespace

RoundHint::RoundHint() = default;
RoundHint::~RoundHint() = default;

bool RoundHint::TurnsAllowed() {
    return Main::PropsManager::RotateModeOn() && Main::PropsManager::GetRotatePropsCount() > 0;
}

// Tests each tray piece and then the saved one, at its present rotation or, with turns allowed, at
// all four. It stops at the first fit and needs no planner.
bool RoundHint::AnyFits(const RoundState& round, bool turnsAllowed) {
    const Solver::RoundSituation asked = Solver::SituationOf(round, turnsAllowed);
    const Solver::Situation& s = asked.situation;
    auto fits = [&](const Solver::ShapeRotation& piece) {
        // With turns allowed, a piece at 270 is tried at 270, 0, 90 and 180; the remainder keeps
        // the angle below 360.
        for (int turn = 0; turn < (turnsAllowed ? 4 : 1); ++turn)
            if (round.Game().IsFitBoard(piece.shapeType, (piece.cubeRotation + 90 * turn) % 360)) return true;
        return false;
    };
    for (const Solver::ShapeRotation& piece : s.tray)
        if (fits(piece)) return true;
    return s.saveBox && fits(*s.saveBox);
}

namespace {

/// A lone tray piece beside an empty box: into the box it brings the next deal.
bool LoneForTheBox(const RoundState& round) {
    int outside = 0;
    for (int place = 0; place < Modules::Round::Scripts::TRAY_PLACES; ++place)
        outside += round.At(place) ? 1 : 0;
    return outside == 1 && !round.Held() && !round.Guide();
}

}  // namespace

// Counts the box move as well, so a lone piece that fits nowhere still leaves a move, matching
// what FirstMove can suggest.
bool RoundHint::HasMove(const RoundState& round, bool turnsAllowed) {
    return AnyFits(round, turnsAllowed) || LoneForTheBox(round);
}

// Plans for the whole situation but returns just the first step. The planner numbers pieces its
// own way, so PlaceOf turns its index into a place in the round before the piece is looked up.
std::optional<RoundHint::Suggestion> RoundHint::FirstMove(Solver::Planner& planner, const RoundState& round,
                                                          bool turnsAllowed) {
    const Solver::RoundSituation asked = Solver::SituationOf(round, turnsAllowed);
    const Solver::Plan plan = planner.Best(asked.situation);
    Suggestion out;
    if (plan.moves.size() == 0) {
        // The whole plan may be to keep the last piece, which brings the next deal.
        if (!LoneForTheBox(round) || plan.kept < 0 || plan.kept == Solver::Plan::SAVE_BOX_PIECE)
            return std::nullopt;
        const TrayPiece* kept = round.At(asked.PlaceOf(plan.kept));
        if (!kept) return std::nullopt;
        out.place = kept->place;
        out.shape = kept->shape;
        out.rotation = kept->Rotation();
        // Cells stay empty for a box move, which is why Show draws its marker separately and
        // Covers answers false.
        out.toSaveBox = true;
        return out;
    }
    const Solver::Move& move = plan.moves[0];
    const int place = asked.PlaceOf(move.piece);
    const TrayPiece* piece = round.At(place);
    if (!piece) return std::nullopt;
    out.place = place;
    out.shape = move.placed.shapeType;
    out.rotation = move.placed.cubeRotation;
    // Adding 4 keeps the count from going negative: from 270 to 0 gives -3 + 4 = 1 turn, and equal
    // rotations give 4 % 4 = 0.
    out.turns = ((out.rotation - piece->Rotation()) / 90 + 4) % 4;
    out.x = move.x;
    out.y = move.y;
    out.cells =
        Modules::BlockGame::Scripts::BlockGame::CreateCoverPositions(out.x, out.y, out.shape, out.rotation);
    return out;
}

// Makes the markers once and hides them. An entry is null if the template or its component can't
// be had, so each later use checks for that.
void RoundHint::Awake() {
    RegisterInstance(*this);
    for (LightTips*& tip : _ghost) {
        Platform::GameObject* object = scene()->Instantiate("LightTips", &gameObject());
        tip = object ? object->GetComponent<LightTips>() : nullptr;
        if (tip) tip->ShowOrHide(false);
    }
}

void RoundHint::OnDestroy() {
    UnregisterInstance();
}

// NO_FIT also covers a round that is over; NONE means that play is not in a state for hints at
// all.
RoundHint::Offer RoundHint::Offered() const {
    if (!Playable()) return Offer::NONE;
    const RoundState& round = PieceTray::Current()->Round();
    return !round.Over() && HasMove(round, TurnsAllowed()) ? Offer::READY : Offer::NO_FIT;
}

bool RoundHint::Show() {
    if (!Playable()) return false;
    _asked = true;
    PieceTray& tray = *PieceTray::Current();
    const RoundState& round = tray.Round();
    // Asking again while the same hint is up neither plans nor counts a second time.
    if (_shown && _at && SameRound(*_at, round)) return true;
    Hide();
    if (round.Over()) return false;
    if (!_planner) _planner = std::make_unique<Solver::Planner>();
    _shown = FirstMove(*_planner, round, TurnsAllowed());
    if (!_shown) return false;
    _at = round;
    // Hide leaves _counted alone, so a hint that went away, say because a window opened, and is
    // asked for again on the same round adds nothing to hintsUsed.
    if (!_counted || !SameRound(*_counted, round)) {
        ++tray.hintsUsed;
        _counted = round;
    }
    BoardManager* board = BoardManager::instance;
    for (std::size_t k = 0; k < _shown->cells.size() && k < _ghost.size(); ++k) {
        if (!_ghost[k]) continue;
        const auto& cell = _shown->cells[k];
        if (board && board->blockConvertPositionList.size() == 9)
            _ghost[k]->gameObject().SetPosition(board->blockConvertPositionList[cell.y][cell.x]);
        // A hint for the save box leaves the first marker at double scale, so the scale is reset
        // before each use on the board.
        _ghost[k]->gameObject().SetLocalScale({1, 1, 1});
        _ghost[k]->ShowOrHide(true);
    }
    if (_shown->toSaveBox && _ghost[0] && tray.saveBoxManager) {
        // One marker over the whole box, which is two cells wide.
        _ghost[0]->gameObject().SetPosition(tray.saveBoxManager->SaveBoxPosition());
        _ghost[0]->gameObject().SetLocalScale({SAVE_BOX_CELLS, SAVE_BOX_CELLS, 1});
        _ghost[0]->ShowOrHide(true);
    }
    // The round is kept with its count, as after a drop.
    tray.KeepRound();
    return true;
}

bool RoundHint::Covers(int x, int y) const {
    if (!_shown) return false;
    for (const auto& cell : _shown->cells)
        if (cell.x == x && cell.y == y) return true;
    return false;
}

// Safe to call with no hint up. It forgets the suggestion and its round but keeps _asked and
// _counted.
void RoundHint::Hide() {
    _shown.reset();
    _at.reset();
    for (LightTips* tip : _ghost)
        if (tip) tip->ShowOrHide(false);
}

void RoundHint::Update() {
    if (!_shown) return;
    const PieceTray* tray = PieceTray::Current();
    // The null checks come before the comparison that dereferences both. A hint also goes when
    // play is interrupted, even if the round itself is unchanged.
    if (!tray || !_at || !SameRound(*_at, tray->Round()) || !Playable()) Hide();
}
