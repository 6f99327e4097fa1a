// Random games by the round's real rules, as fast as the rules allow: trays of three, the
// crowded-board draw from 49 cells up, a random starting rotation per piece, a uniformly chosen
// fitting piece at a uniformly chosen fitting anchor, every move scored. A game ends when no
// tray piece fits anywhere in its rotation.
#pragma once

#include <cstdint>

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
};
