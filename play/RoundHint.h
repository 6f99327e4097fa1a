// The hint: the first move of the tray planner's plan for the live round, shown as the idle hint
// shows a placement, a blinking ghost on each cell the piece would cover. The plan is made on the
// main thread when the player asks (a fraction of a millisecond), never per frame, and the ghost
// goes as soon as the round moves on. The hint turns a piece only when the player could pay for
// the turn (rotate mode on and a prop in hand); asking for a hint spends nothing, and following a
// turned one costs the prop any turned placement costs. Each position counts once however often
// its hint is asked for; the count stays with the round (PieceTray::hintsUsed).
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "board/BlockGame.h"
#include "engine/Component.h"
#include "engine/SceneSingleton.h"
#include "round/RoundState.h"

namespace Solver {
class Planner;
}
class LightTips;

/// RoundHint::Current(): the hint of the board on screen, or null.
class RoundHint final : public Platform::Component, public Platform::SceneSingleton<RoundHint> {
public:
    /// The move a hint shows.
    struct Suggestion {
        /// The round's place of the piece (0..2, or the save box).
        int place = 0;
        int shape = 0;
        /// Degrees it is placed at, and the quarter turns clockwise from how it lies now.
        int rotation = 0;
        int turns = 0;
        /// Its first cell, and every cell it covers; none when it goes into the save box.
        int x = 0, y = 0;
        Modules::BlockGame::Scripts::CoverList cells;
        bool toSaveBox = false;
    };
    /// What the hint button offers: nothing (no round, the guide, a window over the round), a
    /// hint, or none because no piece fits anywhere it may be put (and the save box cannot take
    /// a lone piece): the round then ends, or waits for a turn that rotate mode would allow.
    enum class Offer { NONE, READY, NO_FIT };

    RoundHint();
    ~RoundHint() override;

    /// Whether the hint may turn pieces: rotate mode is on and a prop is owned.
    static bool TurnsAllowed();
    /// Whether some piece the planner may move fits somewhere: the tray's, and the box's once
    /// the guide is over, as it lies or, with turns, at any quarter turn.
    static bool AnyFits(const Modules::Round::Scripts::RoundState& round, bool turnsAllowed);
    /// Whether FirstMove finds a move: some piece fits, or a lone tray piece can go into the
    /// empty save box.
    static bool HasMove(const Modules::Round::Scripts::RoundState& round, bool turnsAllowed);
    /// The planner's first move for a round, or none when nothing fits and nothing is to be kept.
    static std::optional<Suggestion> FirstMove(Solver::Planner& planner,
                                               const Modules::Round::Scripts::RoundState& round,
                                               bool turnsAllowed);

    Offer Offered() const;
    /// Plans and shows the first move; false when nothing was shown. Counts the position's
    /// first hint into the round.
    bool Show();
    /// The hint shown now, if any.
    const std::optional<Suggestion>& Shown() const { return _shown; }
    /// Whether the ghost covers board cell (x, y).
    bool Covers(int x, int y) const;
    /// A hint was asked for in this round (the dump tells of hints only then).
    bool Asked() const { return _asked; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Hide();

    std::unique_ptr<Solver::Planner> _planner;
    std::array<LightTips*, 9> _ghost{};
    std::optional<Suggestion> _shown;
    /// The round as it stood when the shown hint was made.
    std::optional<Modules::Round::Scripts::RoundState> _at;
    /// The last position a hint was counted for.
    std::optional<Modules::Round::Scripts::RoundState> _counted;
    bool _asked = false;
};
