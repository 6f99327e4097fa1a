// The intents of a round. Each one first checks everything it needs and refuses without a change,
// so an answer with a refusal always leaves the value as it was.
#include "round/RoundState.h"

#include <algorithm>

#include "board/ShapeRotation.h"

namespace Modules::Round::Scripts {

namespace {

using Modules::BlockGame::Scripts::BlockShape;
using Modules::BlockGame::Scripts::ShapeRotation;

// Plays one round as checks followed by changes on a single value. Pieces sit in a short list and
// are found by place number, so a swap with the save box only rewrites places. Place makes the
// undo offer, TakeBack uses it up, and a clearing drop, an emptied tray or an ended round
// withdraws it. RunMoveTest alone sets the over flag, with Fit as its judge. Restore does not run
// that test, so TestMoves has to follow it.
constexpr std::array<int, 4> QUARTER_TURNS{0, 90, 180, 270};

Answer Refuse(Refusal why) {
    Answer answer;
    answer.refused = why;
    return answer;
}

}  // namespace

RoundState::RoundState(std::optional<int> guideStep) : _guideStep(guideStep) {}

const RoundState::GuideCells& RoundState::GuideBoard(int step) {
    // Each entry is {x, y}. Board 0 is row 4 with only (4, 4) open, the cell its target names.
    // Board 2 leaves five gaps in rows and columns 4 and 5: (4, 3), (3, 4), (4, 4), (5, 4) and (4,
    // 5).
    static const std::array<GuideCells, GUIDE_STEPS> boards{{
        {{{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}}}, 8},
        {{{{4, 3}, {5, 3}, {4, 4}, {5, 4}}}, 4},
        {{{{4, 0}, {5, 0}, {4, 1}, {5, 1}, {4, 2}, {5, 2}, {5, 3}, {5, 5}, {4, 6},
           {5, 6}, {4, 7}, {5, 7}, {4, 8}, {5, 8}, {0, 4}, {1, 4}, {2, 4}, {6, 4},
           {7, 4}, {8, 4}, {0, 5}, {1, 5}, {2, 5}, {3, 5}, {6, 5}, {7, 5}, {8, 5}}},
         27},
    }};
    // A step outside the range reads the nearest board: -1 gives the first, 7 the last.
    return boards[static_cast<std::size_t>(std::clamp(step, 0, GUIDE_STEPS - 1))];
}

// The -1 returned means no such piece, while -1 passed in is SAVE_BOX; the two must not be mixed
// up.
int RoundState::IndexOf(int place) const {
    for (std::size_t i = 0; i < _pieces.size(); ++i)
        if (_pieces[i].place == place) return static_cast<int>(i);
    return -1;
}

// The pointer leads into this value's own list, so it is good only until an intent changes the
// pieces.
const TrayPiece* RoundState::At(int place) const {
    const int i = IndexOf(place);
    return i < 0 ? nullptr : &_pieces[static_cast<std::size_t>(i)];
}

// Takes a list index, not a place, and keeps the order of the remaining pieces.
void RoundState::Remove(int index) {
    Pieces rest;
    for (std::size_t i = 0; i < _pieces.size(); ++i)
        if (static_cast<int>(i) != index) rest.push_back(_pieces[i]);
    _pieces = rest;
}

int RoundState::FilledCells() const {
    int count = 0;
    for (const auto& row : _game.board)
        for (int cell : row) count += cell == 1;
    return count;
}

// Cleared cells still count: 45 cells left after a drop that cleared 9 make 54 of 81, about 0.67,
// so the deal is a crowded one.
bool RoundState::Crowded() const {
    // In single precision: 49 cells are more than 60 %, 48 are not.
    return static_cast<float>(FilledCells() + _justCleared) / 81.0f > 0.6f;
}

void RoundState::AddDealt(int k, int shape, int rotationIndex) {
    // In a guided step the piece at place 1 gets the step's shape and the other two a single cell,
    // all unturned. A step out of range keeps the drawn pieces.
    if (_guideStep && *_guideStep >= 0 && *_guideStep < GUIDE_STEPS) {
        shape = k == 1 ? GUIDE_SHAPES[static_cast<std::size_t>(*_guideStep)] : BlockShape::SHAPE_1_1;
        rotationIndex = 0;
    }
    _pieces.push_back({shape, QUARTER_TURNS[static_cast<std::size_t>(rotationIndex)], 0, k});
}

void RoundState::LayOutGuide() {
    _guideLaid = true;
    if (*_guideStep < 0 || *_guideStep >= GUIDE_STEPS) return;
    // Cell by cell, as a placed piece each: the model records each as a move.
    const GuideCells& board = GuideBoard(*_guideStep);
    // Only the first count entries are real; the rest of the 27 are zeros and would fill (0, 0).
    for (int i = 0; i < board.count; ++i)
        _game.SetBoard(board.cells[static_cast<std::size_t>(i)][0],
                       board.cells[static_cast<std::size_t>(i)][1], BlockShape::SHAPE_1_1, 0);
}

FitReport RoundState::Fit(int propsOwned) const {
    FitReport report;
    // With no pieces the report keeps over false: an empty tray waits for a deal and does not end
    // the round.
    if (_pieces.empty()) return report;
    std::array<ShapeRotation, MAX_PIECES> asked{};
    for (std::size_t i = 0; i < _pieces.size(); ++i) asked[i] = {_pieces[i].shape, _pieces[i].Rotation()};
    // The span stops at the pieces present, so bit i of the result belongs to _pieces[i].
    report.fits = _game.IsFitBoardEach(std::span<const ShapeRotation>(asked.data(), _pieces.size()));
    if (report.fits != 0) return report;
    // Any turn counts here, not only those from the present one: the player may turn freely.
    if (propsOwned > 0)
        for (const TrayPiece& piece : _pieces)
            for (int rotation : QUARTER_TURNS)
                if (_game.IsFitBoard(piece.shape, rotation)) {
                    report.needRotate = true;
                    return report;
                }
    // A lone piece that fits nowhere can still go into an empty box, which deals three more.
    const bool boxFree = !Held() && !Guide();
    // With two stuck pieces the box would take one and leave the other stuck, so that is the end.
    // A lone piece already in the box cannot use this way out either.
    report.over = !(boxFree && _pieces.size() == 1);
    return report;
}

// Expects the props left after any payment. It only ever raises undoWithdrawn, so a flag the
// caller set stays. TakeBack does not look at _over; dropping the offer here is what keeps it from
// changing an ended round.
void RoundState::RunMoveTest(Answer& answer, int propsOwned) {
    if (!Fit(propsOwned).over) return;
    _over = true;
    answer.noMoveLeft = true;
    if (_undo) answer.undoWithdrawn = true;
    _undo.reset();
}

Answer RoundState::Place(int place, int x, int y, int propsOwned) {
    if (_over) return Refuse(Refusal::ROUND_OVER);
    const int index = IndexOf(place);
    if (index < 0) return Refuse(Refusal::NO_PIECE);
    // A copy, because Remove rebuilds the list while the piece is still needed for the prop and
    // the undo offer.
    const TrayPiece piece = _pieces[static_cast<std::size_t>(index)];
    if (_guideStep) {
        const int step = std::clamp(*_guideStep, 0, GUIDE_STEPS - 1);
        const auto& target = GUIDE_TARGETS[static_cast<std::size_t>(step)];
        if (place != 1 || x != target[0] || y != target[1]) return Refuse(Refusal::GUIDE);
    }
    if (!_game.IsFitBoardInPosition(x, y, piece.shape, piece.Rotation())) return Refuse(Refusal::CELL_TAKEN);

    Answer answer;
    answer.cells = BlockGame::CreateCoverPositions(x, y, piece.shape, piece.Rotation());
    // Counted before SetBoard empties lines, so the difference counts a crossing cell once. With
    // 20 cells filled, a 3-cell piece that completes a row gives 23 before, 14 after and 9
    // cleared.
    const int before = FilledCells() + static_cast<int>(answer.cells.size());
    answer.cleared = _game.SetBoard(x, y, piece.shape, piece.Rotation());
    answer.clearedCells = before - FilledCells();
    _justCleared = answer.clearedCells;
    Remove(index);
    // A turn is paid when the piece lands, once, however many quarter turns it took.
    if (piece.turns != 0) {
        answer.propSpent = true;
        ++_rotatePropsSpent;
        // With the last prop gone, no other turned piece could be paid for, so all go back to
        // their dealt rotation. This must come before the move test, which reads the rotations.
        if (propsOwned - 1 <= 0 && _rotateMode) {
            _rotateMode = false;
            answer.rotateModeEnded = true;
            for (std::size_t i = 0; i < _pieces.size(); ++i) _pieces.data()[i].turns = 0;
        }
    }
    answer.score = _game.CreateAndSetScore();
    // The guide's drops are scored for the answer, but the round's total does not move.
    if (!_guideStep) {
        answer.scoreGained = answer.score.score;
        _score += answer.score.score;
    }
    const bool left =
        std::any_of(_pieces.begin(), _pieces.end(), [](const TrayPiece& p) { return p.place != SAVE_BOX; });
    // A piece in the save box does not keep the tray from being empty. An emptied tray skips the
    // move test, because the next deal brings new pieces and TestMoves judges them.
    if (!left || answer.cleared.LineCount() != 0) {
        answer.undoWithdrawn = _undo.has_value();
        _undo.reset();
        answer.trayEmptied = !left;
        if (left) RunMoveTest(answer, propsOwned - (answer.propSpent ? 1 : 0));
        return answer;
    }
    // The piece is kept with its place and turns, which TakeBack needs to free the right cells and
    // return the prop. The move test below may withdraw the offer at once.
    _undo = UndoOffer{piece, x, y};
    RunMoveTest(answer, propsOwned - (answer.propSpent ? 1 : 0));
    return answer;
}

Answer RoundState::Turn(int place) {
    if (_guideStep) return Refuse(Refusal::GUIDE);
    if (_over) return Refuse(Refusal::ROUND_OVER);
    if (!_rotateMode) return Refuse(Refusal::NOT_IN_ROTATE_MODE);
    const int index = IndexOf(place);
    if (index < 0) return Refuse(Refusal::NO_PIECE);
    TrayPiece& piece = _pieces.data()[index];
    // The fourth turn gives 0 again, and Place then charges nothing.
    piece.turns = (piece.turns + 1) % 4;
    return {};
}

Answer RoundState::SetRotateMode(bool on, int propsOwned) {
    if (_guideStep) return Refuse(Refusal::GUIDE);
    if (on && propsOwned <= 0) return Refuse(Refusal::NO_PROPS);
    _rotateMode = on;
    // Nothing was paid for turns in the tray: turning back refunds nothing.
    if (!on)
        for (std::size_t i = 0; i < _pieces.size(); ++i) _pieces.data()[i].turns = 0;
    return {};
}

Answer RoundState::StoreInBox(int place) {
    if (_guideStep) return Refuse(Refusal::GUIDE);
    if (_over) return Refuse(Refusal::ROUND_OVER);
    if (place == SAVE_BOX) return Refuse(Refusal::ALREADY_IN_BOX);
    const int index = IndexOf(place);
    if (index < 0) return Refuse(Refusal::NO_PIECE);
    Answer answer;
    // Both indexes are found before a place changes; after the next line two pieces briefly share
    // one place and a lookup would be ambiguous.
    if (const int held = IndexOf(SAVE_BOX); held >= 0) {
        _pieces.data()[held].place = place;
        answer.swapped = _pieces.data()[held];
    }
    _pieces.data()[index].place = SAVE_BOX;
    _justCleared = 0;
    // An undone drop would go back into a box that is taken now.
    if (_undo && _undo->piece.place == SAVE_BOX) {
        _undo.reset();
        answer.undoWithdrawn = true;
    }
    // The offer must go before the next deal, or a piece taken back could share its place with a
    // dealt one.
    if (std::none_of(_pieces.begin(), _pieces.end(),
                     [](const TrayPiece& p) { return p.place != SAVE_BOX; })) {
        answer.undoWithdrawn = answer.undoWithdrawn || _undo.has_value();
        _undo.reset();
        answer.trayEmptied = true;
    }
    return answer;
}

Answer RoundState::TakeBack() {
    if (_guideStep) return Refuse(Refusal::GUIDE);
    if (!_undo) return Refuse(Refusal::NOTHING_TO_UNDO);
    // The box was checked free when the offer was made and stays so while it stands.
    Answer answer;
    // The cells are worked out with the turned rotation, so turns may be reset only after that.
    TrayPiece piece = _undo->piece;
    answer.cells = BlockGame::CreateCoverPositions(_undo->x, _undo->y, piece.shape, piece.Rotation());
    // The drop cleared nothing, so scoring it again gives its own score and a streak of 0.
    answer.score = _game.CreateAndSetScore();
    answer.scoreGained = -answer.score.score;
    _score -= answer.score.score;
    for (const auto& cell : answer.cells) _game.board[cell.y][cell.x] = 0;
    if (piece.turns != 0) {
        answer.propReturned = true;
        // Held at 0 because a restored round starts its count at 0 yet may carry an offer for a
        // turned piece.
        _rotatePropsSpent = std::max(0, _rotatePropsSpent - 1);
        piece.turns = 0;
    }
    _pieces.push_back(piece);
    _undo.reset();
    _justCleared = 0;
    return answer;
}

Answer RoundState::WithdrawUndo() {
    if (!_undo) return Refuse(Refusal::NOTHING_TO_UNDO);
    Answer answer;
    answer.undoWithdrawn = true;
    _undo.reset();
    return answer;
}

// An ended round gets an empty answer, so noMoveLeft is reported once for each end.
Answer RoundState::TestMoves(int propsOwned) {
    Answer answer;
    if (!_over) RunMoveTest(answer, propsOwned);
    return answer;
}

Answer RoundState::EndRound() {
    if (!_over) return Refuse(Refusal::NOT_OVER);
    Answer answer;
    // Call this once for each end: a second call answers false and closes the offer that Revive
    // needs.
    answer.revivalOffered = !_revivalSpent;
    _revivalOpen = answer.revivalOffered;
    _revivalSpent = true;
    return answer;
}

Answer RoundState::SetUp(const BoardGrid& board, const Pieces& pieces, int propsOwned) {
    // Copied first: the pieces may be this round's own tray.
    const Pieces given = pieces;
    _game.board = board;
    _pieces.clear();
    // Pieces past the third are dropped, and the kept ones lose their turns and old places.
    for (std::size_t k = 0; k < given.size() && k < TRAY_PLACES; ++k)
        _pieces.push_back({given[k].shape, given[k].dealtRotation, 0, static_cast<int>(k)});
    Answer answer;
    answer.undoWithdrawn = _undo.has_value();
    _undo.reset();
    // The flag must be cleared before RunMoveTest, which may set it again for the new position.
    _over = false;
    _revivalOpen = false;
    _justCleared = 0;
    RunMoveTest(answer, propsOwned);
    return answer;
}

RoundState RoundState::Restore(const BoardGrid& board, const Pieces& pieces,
                               const std::optional<UndoOffer>& undo, std::int64_t score, int streak,
                               bool revivalSpent, bool rotateMode) {
    RoundState round;
    round._game.board = board;
    // TakeBack has the model score the last move again, so the model is given the cell count of
    // the offered piece, or 0 without an offer.
    round._game.RestoreLastMove(
        undo ? static_cast<int>(BlockShape::CreatePositions(undo->piece.shape).size()) : 0, streak);
    round._pieces = pieces;
    round._undo = undo;
    round._score = score;
    round._revivalSpent = revivalSpent;
    round._rotateMode = rotateMode;
    return round;
}

}  // namespace Modules::Round::Scripts
