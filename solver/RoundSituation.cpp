// A round's pieces in place order, as the planner takes them.
#include "solver/RoundSituation.h"

namespace Solver {

// Reads the board masks, then packs the occupied places into the tray in place order, and adds the
// held piece when the box may be used.
RoundSituation SituationOf(const Modules::Round::Scripts::RoundState& round, bool turnsAllowed) {
    using Modules::Round::Scripts::TrayPiece;
    RoundSituation out;
    Situation& s = out.situation;
    s.blocked = round.Game().board.Blocked();
    s.filled = round.Game().board.Filled();
    s.turnsAllowed = turnsAllowed;
    s.saveBoxAllowed = !round.GuideStep().has_value();
    for (int place = 0; place < Modules::Round::Scripts::TRAY_PLACES; ++place) {
        const TrayPiece* piece = round.At(place);
        if (piece == nullptr) continue;
        // The tray's size before the push is the new piece's index: with place 1 empty, places
        // starts {0, 2}, so plan piece 1 maps back to place 2.
        out.places[s.tray.size()] = place;
        s.tray.push_back({piece->shape, piece->Rotation()});
    }
    if (const TrayPiece* held = round.Held(); held != nullptr && s.saveBoxAllowed)
        s.saveBox = ShapeRotation{held->shape, held->Rotation()};
    return out;
}

}  // namespace Solver
