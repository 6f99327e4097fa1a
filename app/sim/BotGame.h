// Whole games played by the planner under the round's deal rules, for the bot command: the same
// deal as the random benchmark (trays of three, the crowded draw from 49 cells up, a random
// starting rotation), each tray planned whole and its moves replayed through the board model,
// which scores them. Games run on several threads, each from a seed of its own derived from the
// run's seed and the game's number, so a run gives the same games whatever the thread count.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "solver/Planner.h"

class BotGame final {
public:
    struct Options {
        std::int64_t games = 100;
        std::uint64_t seed = 1;
        int threads = 1;
        std::int64_t maxTrays = 0;  ///< 0: no cap
        bool turns = false;
        bool saveBox = false;
        bool recordMoves = false;
        Solver::Weights weights;
        Solver::SearchWidth width;
    };

    /// One game's outcome.
    struct Result {
        std::int64_t trays = 0;  ///< trays played through (every piece placed or kept)
        bool ended = false;      ///< no way through a tray; false when the cap stopped it
        std::int64_t score = 0;
        std::int64_t placements = 0;
        std::string moves;  ///< one JSON line per placement, when recorded
    };

    /// What a run reports.
    struct Summary {
        std::int64_t games = 0, gameOvers = 0;
        double meanTrays = 0, ciLow = 0, ciHigh = 0, meanScore = 0;
        std::int64_t totalTrays = 0;
        double decisionMsP50 = 0, decisionMsP99 = 0;
        std::int64_t decisions = 0;
    };

    /// The seed of game `game` of a run seeded with `seed`.
    static std::uint64_t GameSeed(std::uint64_t seed, std::int64_t game);

    /// Plays one game on this thread; adds each decision's time in microseconds to `micros`.
    static Result PlayOne(const Options& options, std::int64_t game, Solver::Planner& planner,
                          std::vector<std::uint32_t>& micros);

    /// Plays every game of a run; `moves` (when set) is handed each game's recorded lines in
    /// game order as soon as the games before it are done.
    static Summary Run(const Options& options, const std::function<void(const std::string&)>& moves = {});
};
