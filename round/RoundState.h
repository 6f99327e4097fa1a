// The whole round as one plain value: the board and its clearing streak, the pieces still to be
// played (the tray and the save box), the undo offer, the round's score, whether the revival
// was spent, rotate mode and the props it spent, and the step of the guided first game. Only
// intents change it (deal, place, turn, rotate mode, save box, undo, the round's end, revive);
// each answers what happened or why it was refused. No scene, no heap: a search copies the
// value and tries intents on the copy; the views draw it and animate what the answers say.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "board/BoardBits.h"
#include "board/EliminateList.h"
#include "board/FixedList.h"
#include "board/Helper.h"
#include "board/MoveScore.h"

namespace Modules::Round::Scripts {

using Modules::BlockGame::Scripts::BlockGame;
using Modules::BlockGame::Scripts::BoardGrid;

/// Tray places 0, 1 and 2 (right to left on screen), and the save box.
inline constexpr int TRAY_PLACES = 3;
inline constexpr int SAVE_BOX = -1;
/// The tray and the held piece: after a deal beside a held piece, four.
inline constexpr std::size_t MAX_PIECES = 4;
/// The three forced steps of the guided first game.
inline constexpr int GUIDE_STEPS = 3;

/// A piece still to be played.
struct TrayPiece {
    int shape = 0;
    /// Degrees it was dealt with: 0, 90, 180 or 270.
    int dealtRotation = 0;
    /// Quarter turns clockwise the player added, 0..3.
    int turns = 0;
    /// Tray place 0..2, or SAVE_BOX.
    int place = 0;

    /// Degrees the rules use for it now.
    constexpr int Rotation() const { return (dealtRotation + 90 * turns) % 360; }
    friend constexpr bool operator==(const TrayPiece&, const TrayPiece&) = default;
};

/// The last drop, which cleared nothing: the piece (its place is where it goes back to) and
/// the anchor it was dropped at.
struct UndoOffer {
    TrayPiece piece;
    int x = 0, y = 0;
    friend constexpr bool operator==(const UndoOffer&, const UndoOffer&) = default;
};

enum class Refusal {
    NONE,
    /// The round has ended: no move is left until a revival.
    ROUND_OVER,
    /// No piece stands at that place (or the save box is empty).
    NO_PIECE,
    /// The piece does not fit there: a cell is taken or off the board.
    CELL_TAKEN,
    /// During the guided first game: not the piece or the cell the step asks for, or a help
    /// (turns, the save box, undo) that the guide does not offer.
    GUIDE,
    /// Turning needs rotate mode; rotate mode needs a prop.
    NOT_IN_ROTATE_MODE,
    NO_PROPS,
    NOTHING_TO_UNDO,
    /// The round has not ended, or its end was not yet shown.
    NOT_OVER,
    /// This round's one revival was offered already, or this end did not offer it.
    REVIVAL_SPENT,
    /// A piece in the save box goes to the board, not into the box again.
    ALREADY_IN_BOX,
    /// A deal comes only when no piece is left outside the save box.
    TRAY_NOT_EMPTY,
};

/// What an intent did. Members an intent does not touch keep their defaults.
struct Answer {
    Refusal refused = Refusal::NONE;
    explicit constexpr operator bool() const { return refused == Refusal::NONE; }

    /// Place: the cells the piece covers. Undo: the cells it left.
    Modules::BlockGame::Scripts::CoverList cells;
    /// Place: the lines it filled, emptied at once; clearedCells distinct cells in them.
    Modules::BlockGame::Scripts::EliminateList cleared;
    int clearedCells = 0;
    /// Place: the move's score (added to the round's unless the guide runs). Undo: the score
    /// taken back (score.score is subtracted).
    Modules::BlockGame::Scripts::MoveScore score;
    std::int64_t scoreGained = 0;
    /// No piece is left outside the save box: Deal comes next.
    bool trayEmptied = false;
    /// The move test found no move left: the round has ended.
    bool noMoveLeft = false;
    /// Place of a turned piece: one prop spent; with none left rotate mode ended and the other
    /// pieces were turned back. Undo of a turned piece: its prop comes back.
    bool propSpent = false;
    bool rotateModeEnded = false;
    bool propReturned = false;
    /// Save box: the piece that was held and went to the stored piece's place, if any.
    std::optional<TrayPiece> swapped;
    /// Undo offer withdrawn by this intent.
    bool undoWithdrawn = false;
    /// EndRound: whether the end offers the revival. Revive: the half emptied (1 columns 4..8,
    /// 0 rows 4..8) and its cells.
    bool revivalOffered = false;
    int half = -1;
    Modules::BlockGame::Scripts::BoardBits::Mask emptied = 0;
};

/// What the move test sees: which pieces fit as they stand, and whether a turn would help.
struct FitReport {
    /// Bit i: piece i of Pieces() fits somewhere in its present rotation.
    std::uint32_t fits = 0;
    /// No piece fits as it stands, but one would after a turn that an owned prop pays for.
    bool needRotate = false;
    /// No move left: nothing fits even after turning, and no lone piece can go to the box.
    bool over = false;
};

class RoundState final {
public:
    using Pieces = Modules::BlockGame::Scripts::FixedList<TrayPiece, MAX_PIECES>;

    /// A new round on an empty board; guideStep 0..2 while the guided first game runs.
    explicit RoundState(std::optional<int> guideStep = std::nullopt);

    // ---- What the views read ----
    const BlockGame& Game() const { return _game; }
    const BoardGrid& Board() const { return _game.board; }
    /// In the order they were dealt, the undone piece last; each has its own place.
    const Pieces& Tray() const { return _pieces; }
    /// The piece at a place (0..2 or SAVE_BOX), or null.
    const TrayPiece* At(int place) const;
    const TrayPiece* Held() const { return At(SAVE_BOX); }
    const std::optional<UndoOffer>& Undo() const { return _undo; }
    std::int64_t Score() const { return _score; }
    int Streak() const { return _game.ContinuousCount(); }
    bool RevivalSpent() const { return _revivalSpent; }
    bool RotateMode() const { return _rotateMode; }
    int RotatePropsSpent() const { return _rotatePropsSpent; }
    std::optional<int> GuideStep() const { return _guideStep; }
    bool Guide() const { return _guideStep.has_value(); }
    bool Over() const { return _over; }
    /// Cells on the board holding 1.
    int FilledCells() const;

    /// The move test with the props the player owns now.
    FitReport Fit(int propsOwned) const;

    // ---- Intents ----

    /// Deals three pieces into places 0..2 (beside a held piece): for each, a shape (the
    /// crowded-board draw above 60 % of the board, counting the cells the last drop cleared)
    /// then a rotation. During the guide the step's pieces, and its board laid out once. The
    /// move test waits for TestMoves: on screen it comes when the pieces have slid in.
    template <class Rng>
    Answer Deal(Rng& rng);

    /// Drops the piece at place (0..2 or SAVE_BOX) with its anchor on (x, y): writes it, clears
    /// full lines, scores, spends a prop for a turned piece, updates the undo offer and runs the
    /// move test unless the tray emptied. propsOwned: before this drop.
    Answer Place(int place, int x, int y, int propsOwned);
    /// A quarter turn clockwise of the piece at place, in rotate mode.
    Answer Turn(int place);
    /// Rotate mode on (needs a prop) or off (every piece turned back, nothing to refund).
    Answer SetRotateMode(bool on, int propsOwned);
    /// Puts a tray piece into the save box; a held piece goes to its place.
    Answer StoreInBox(int place);
    /// Takes the last drop back with its score; a turned piece's prop comes back.
    Answer TakeBack();
    /// The last drop can no longer be taken back (a level was completed with it).
    Answer WithdrawUndo();
    /// The move test alone, as after a round is continued: with no move left the round ends.
    Answer TestMoves(int propsOwned);
    /// The end of the round is shown: it offers the revival once a round, taken or not.
    Answer EndRound();
    /// After the rewarded video: empties one half drawn from rng and play goes on.
    template <class Rng>
    Answer Revive(Rng& rng);

    /// A prepared position: exactly this board (no line cleared, the streak kept) and these
    /// pieces at places 0, 1, 2; no undo offer; the move test runs.
    Answer SetUp(const BoardGrid& board, const Pieces& pieces, int propsOwned);
    /// A round continued from its record. The record is trusted to add up (the loader checks).
    static RoundState Restore(const BoardGrid& board, const Pieces& pieces,
                              const std::optional<UndoOffer>& undo, std::int64_t score, int streak,
                              bool revivalSpent, bool rotateMode);

    /// Where step s's piece must land, and the board the step starts from.
    static constexpr std::array<std::array<int, 2>, GUIDE_STEPS> GUIDE_TARGETS{{{4, 4}, {3, 3}, {4, 3}}};
    static constexpr std::array<int, GUIDE_STEPS> GUIDE_SHAPES{
        Modules::BlockGame::Scripts::BlockShape::SHAPE_1_1,
        Modules::BlockGame::Scripts::BlockShape::SHAPE_5_2,
        Modules::BlockGame::Scripts::BlockShape::SHAPE_5_3};
    /// The guide's pre-filled cells of step s, in the order they are laid.
    struct GuideCells {
        std::array<std::array<int, 2>, 27> cells;
        int count;
    };
    static const GuideCells& GuideBoard(int step);

private:
    int IndexOf(int place) const;
    void Remove(int index);
    bool Crowded() const;
    void LayOutGuide();
    void AddDealt(int k, int shape, int rotationIndex);
    void RunMoveTest(Answer& answer, int propsOwned);

    BlockGame _game;
    Pieces _pieces;
    std::optional<UndoOffer> _undo;
    std::int64_t _score = 0;
    std::optional<int> _guideStep;
    /// Cells the last drop cleared: a deal right after it still counts them as crowding.
    int _justCleared = 0;
    bool _guideLaid = false;
    bool _rotateMode = false;
    int _rotatePropsSpent = 0;
    bool _over = false;
    /// The current end offered the revival and it was not yet taken.
    bool _revivalOpen = false;
    bool _revivalSpent = false;
};

template <class Rng>
Answer RoundState::Deal(Rng& rng) {
    using Modules::BlockGame::Scripts::BlockShape;
    using Modules::BlockGame::Scripts::Helper;
    static constexpr std::array<int, 4> ROTATION_WEIGHTS{100, 100, 100, 100};
    Answer answer;
    if (_over) answer.refused = Refusal::ROUND_OVER;
    for (const TrayPiece& piece : _pieces)
        if (piece.place != SAVE_BOX) answer.refused = Refusal::TRAY_NOT_EMPTY;
    if (!answer) return answer;
    const bool crowded = Crowded();
    for (int k = 0; k < TRAY_PLACES; ++k) {
        // Both draws are made even when the guide overrides them, so a seed deals alike.
        const int shape = crowded ? BlockShape::CreateShape2(rng) : BlockShape::CreateShape(rng);
        const int index =
            Helper::WeightedIndex(ROTATION_WEIGHTS, rng.Range(1, Helper::ArraySum(ROTATION_WEIGHTS) + 1));
        AddDealt(k, shape, index);
    }
    _justCleared = 0;
    if (_guideStep && !_guideLaid) LayOutGuide();
    return answer;
}

template <class Rng>
Answer RoundState::Revive(Rng& rng) {
    Answer answer;
    if (!_over) {
        answer.refused = Refusal::NOT_OVER;
        return answer;
    }
    if (!_revivalOpen) {
        answer.refused = Refusal::REVIVAL_SPENT;
        return answer;
    }
    _revivalOpen = false;
    _over = false;
    answer.half = rng.Range(0, 2);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if ((answer.half == 1 ? x : y) >= 4 && _game.board[y][x] == 1) {
                _game.board[y][x] = 0;
                answer.emptied |= Modules::BlockGame::Scripts::BoardBits::Bit(x, y);
            }
    return answer;
}

}  // namespace Modules::Round::Scripts
