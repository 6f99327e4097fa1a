// Random games by the round's real rules, as fast as the rules allow: trays of three, the
// crowded-board draw from 49 cells up, a random starting rotation per piece, a uniformly chosen
// fitting piece at a uniformly chosen fitting anchor, every move scored. A game ends when no
// tray piece fits anywhere in its rotation.
#pragma once

#include <array>
#include <cstdint>

#include "board/BlockGame.h"
#include "board/Helper.h"
#include "platform/Random.h"

class BenchGame final {
public:
    struct Totals {
        std::int64_t games = 0;
        std::int64_t placements = 0;
        std::int64_t score = 0;
    };

    /// Plays `games` games, all drawing from `rng`; about 17 placements per game.
    static Totals Play(std::int64_t games, Platform::SeededRandom& rng);

    /// One game; adds its placements and score to `totals`.
    static void PlayOne(Platform::SeededRandom& rng, Totals& totals);

    /// More than 60 % of the board, in single precision: true from 49 cells.
    static bool IsCrowded(int cells) { return static_cast<float>(cells) / 81.0f > 0.6f; }

    /// Weights of the four starting rotations 0, 90, 180 and 270 degrees.
    static constexpr std::array<int, 4> ROTATION_WEIGHTS = {100, 100, 100, 100};

    /// The starting rotation in degrees for a draw r in 1..400 walked over the four weights;
    /// with four equal weights the walk is a division, proved equal below.
    static constexpr int CubeRotationOfDraw(int r) {
        if (r < 1 || r > 400)
            return 90 * Modules::BlockGame::Scripts::Helper::WeightedIndex(ROTATION_WEIGHTS, r);
        return 90 * ((r - 1) / 100);
    }

    /// Cells on the board once a piece that fits at (x, y) is written and before its full lines are
    /// emptied: what a deal right after this drop counts, since the cleared cells have not left yet.
    static int CellsBeforeClearing(const Modules::BlockGame::Scripts::BlockGame& game, int x, int y,
                                   const Modules::BlockGame::Scripts::ShapeRotation& piece);
};

static_assert(
    [] {
        for (int r = 1; r <= 400; ++r) {
            if (BenchGame::CubeRotationOfDraw(r) !=
                90 * Modules::BlockGame::Scripts::Helper::WeightedIndex(BenchGame::ROTATION_WEIGHTS, r))
                return false;
        }
        return true;
    }(),
    "the rotation draw's division must give the walk's answer for every r");
