// The points of one move as the scoring step hands them on: lines cleared at once, points, and
// the clearing streak after the move.
#pragma once

namespace Modules::BlockGame::Scripts {

struct MoveScore {
    int combo = 0;
    int score = 0;
    int continuousCount = 0;
    friend constexpr bool operator==(const MoveScore&, const MoveScore&) = default;
};

}  // namespace Modules::BlockGame::Scripts
