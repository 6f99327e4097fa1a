// The planner's question read off a round value: its board, the pieces outside the box and the
// held one, the box allowed once the guided first game is over. The plan's tray indexes map back
// to the round's places, so a hint or a bot speaks the round's own intents.
#pragma once

#include <array>

#include "round/RoundState.h"
#include "solver/Planner.h"

namespace Solver {

struct RoundSituation {
    Situation situation;
    /// The round's place (0..2) of each tray piece of the situation.
    std::array<int, 3> places{};

    /// The round's place of a plan's piece: a tray place, or the save box.
    int PlaceOf(int piece) const {
        return piece == Plan::SAVE_BOX_PIECE ? Modules::Round::Scripts::SAVE_BOX : places[piece];
    }
};

/// The situation of a round; `turnsAllowed` when the player may pay for turns.
RoundSituation SituationOf(const Modules::Round::Scripts::RoundState& round, bool turnsAllowed);

}  // namespace Solver
