// The bot's game loop and the run over many games on several threads.
#include "app/sim/BotGame.h"

#include <time.h>
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

#include "app/sim/BenchGame.h"
#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "platform/Random.h"

namespace {

using namespace Modules::BlockGame::Scripts;

// This cap is also a slot index, so a histogram indexed by microseconds needs HISTOGRAM_MICROS + 1
// entries.
constexpr std::uint32_t HISTOGRAM_MICROS = 1'000'000;  // decisions past a second count as a second

/// The processor time this thread has used, in microseconds: a decision's own cost, which other
/// work on a shared machine does not inflate as it does the wall clock.
std::int64_t ThreadMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // The division drops the part below a microsecond: 2 s and 345678 ns become 2000345.
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

// Writes the board as a JSON array of nine strings, row y = 0 first, the form the console's
// "board" command reads as "rows". A cell becomes a digit by adding its value to '0', so this
// needs cell values of 0 to 9.
std::string Rows(const BoardGrid& board) {
    std::string text = "[";
    for (int y = 0; y < 9; ++y) {
        text += y == 0 ? "\"" : ",\"";
        for (int x = 0; x < 9; ++x) text += static_cast<char>('0' + board[y][x]);
        text += '"';
    }
    return text + "]";
}

// The board handed in must be the one before the move goes in, so the caller records first and
// places after. The values are numbers and digits, so nothing needs JSON escaping.
void Record(std::string& out, std::int64_t game, std::int64_t tray, const BoardGrid& before,
            const Solver::Move& move) {
    out += "{\"game\":" + std::to_string(game) + ",\"tray\":" + std::to_string(tray) +
           ",\"rows\":" + Rows(before) + ",\"shape\":" + std::to_string(move.placed.shapeType) +
           ",\"rotation\":" + std::to_string(move.placed.cubeRotation) + ",\"x\":" + std::to_string(move.x) +
           ",\"y\":" + std::to_string(move.y) + "}\n";
}

}  // namespace

// Unsigned arithmetic wraps by definition, and the steps below can each be undone, so two games of
// one run never share a seed. The result depends on nothing but the pair, so it does not matter
// which thread plays the game.
std::uint64_t BotGame::GameSeed(std::uint64_t seed, std::int64_t game) {
    // splitmix64 of the pair: neighbouring games get unrelated streams.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * (static_cast<std::uint64_t>(game) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Deals a tray, has it planned, replays the plan on the board and carries the kept piece over,
// until a tray cannot be completed or the cap is reached. The histogram must already have
// HISTOGRAM_MICROS + 1 entries.
BotGame::Result BotGame::PlayOne(const Options& options, std::int64_t gameNumber, Solver::Planner& planner,
                                 std::vector<std::uint32_t>& micros) {
    Platform::SeededRandom rng(GameSeed(options.seed, gameNumber));
    BlockGame game;
    Result result;
    std::optional<ShapeRotation> held;
    // Overwritten at each placement, so the last placement of a tray picks the kind of draw for
    // all three pieces of the next one.
    int dealCells = 0;
    for (;;) {
        // Checked before anything is drawn: with a cap of 5 the game returns once five trays are
        // counted, and ended stays false.
        if (options.maxTrays > 0 && result.trays >= options.maxTrays) return result;
        Solver::Situation situation;
        for (int k = 0; k < 3; ++k) {
            ShapeRotation piece;
            // The shape is drawn before the rotation, piece by piece. Changing that order would
            // give other games for the same seed.
            piece.shapeType = BenchGame::IsCrowded(dealCells) ? BlockShape::CreateShape2(rng)
                                                              : BlockShape::CreateShape(rng);
            piece.cubeRotation = BenchGame::CubeRotationOfDraw(rng.Range(1, 401));
            situation.tray.push_back(piece);
        }
        situation.blocked = game.board.Blocked();
        situation.filled = game.board.Filled();
        situation.saveBox = held;
        situation.saveBoxAllowed = options.saveBox;
        situation.turnsAllowed = options.turns;
        const std::int64_t start = ThreadMicros();
        const Solver::Plan plan = planner.Best(situation);
        // Clamped at zero first, because a negative difference turned unsigned would land in the
        // top slot.
        const auto spent = static_cast<std::uint64_t>(std::max<std::int64_t>(ThreadMicros() - start, 0));
        micros[std::min<std::uint64_t>(spent, HISTOGRAM_MICROS)] += 1;
        // The moves only fit in the planner's order, since a later one may need the room an
        // earlier one cleared. An incomplete plan is replayed too, so its placements and score
        // still count.
        for (const Solver::Move& move : plan.moves) {
            assert(
                game.IsFitBoardInPosition(move.x, move.y, move.placed.shapeType, move.placed.cubeRotation));
            if (options.recordMoves) Record(result.moves, gameNumber, result.trays, game.board, move);
            // Read before SetBoard changes the board, as is the record above.
            dealCells = BenchGame::CellsBeforeClearing(game, move.x, move.y, move.placed);
            game.SetBoard(move.x, move.y, move.placed.shapeType, move.placed.cubeRotation);
            result.score += game.CreateAndSetScore().score;
            ++result.placements;
        }
        // The tray that ends the game is not added to trays.
        if (!plan.complete) {
            result.ended = true;
            return result;
        }
        if (plan.kept == Solver::Plan::SAVE_BOX_PIECE) {
            // the held piece stays
        } else if (plan.kept >= 0) {
            // The index points into the tray just dealt, so the piece goes into the box with the
            // rotation it was dealt.
            held = situation.tray[static_cast<std::size_t>(plan.kept)];
        } else {
            held.reset();
        }
        ++result.trays;
    }
}

// Workers take game numbers from a shared counter and store results by number, so the summary adds
// them up in game order however the threads interleave. The means divide by the number of games,
// which must be at least 1.
BotGame::Summary BotGame::Run(const Options& options, const std::function<void(const std::string&)>& moves) {
    std::vector<Result> results(static_cast<std::size_t>(options.games));
    std::vector<std::uint32_t> micros(HISTOGRAM_MICROS + 1, 0);
    std::atomic<std::int64_t> nextGame{0};
    std::mutex lock;
    std::int64_t flushed = 0;
    std::vector<bool> done(results.size(), false);
    auto work = [&] {
        // The planner and histogram belong to one worker and serve all its games, so playing needs
        // no lock.
        Solver::Planner planner(options.weights, options.width);
        std::vector<std::uint32_t> mine(HISTOGRAM_MICROS + 1, 0);
        for (std::int64_t g = nextGame++; g < options.games; g = nextGame++) {
            Result result = PlayOne(options, g, planner, mine);
            // Held to the end of the loop body, so the callback never runs on two threads at once,
            // but a slow one holds up the other workers.
            std::lock_guard<std::mutex> guard(lock);
            results[static_cast<std::size_t>(g)] = std::move(result);
            done[static_cast<std::size_t>(g)] = true;
            // Recorded moves go out in game order, each game's as soon as those before it are in.
            while (flushed < options.games && done[static_cast<std::size_t>(flushed)]) {
                // If games 1 and 2 finish before game 0, flushed stays 0 and nothing goes out;
                // when game 0 is stored, this loop hands over 0, 1 and 2 in one go.
                std::string& text = results[static_cast<std::size_t>(flushed)].moves;
                if (moves) moves(text);
                // Swapping with a temporary gives the memory back, which clear() need not do.
                std::string().swap(text);
                ++flushed;
            }
        }
        std::lock_guard<std::mutex> guard(lock);
        for (std::size_t i = 0; i < mine.size(); ++i) micros[i] += mine[i];
    };
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread works as well: 4 threads means three started here.
    for (int t = 1; t < options.threads; ++t) threads.emplace_back(work);
    work();
    // After the joins no worker is left, so the code below reads results and micros without the
    // lock.
    for (std::thread& thread : threads) thread.join();

    Summary summary;
    summary.games = options.games;
    double sum = 0, squares = 0, score = 0;
    for (const Result& r : results) {
        summary.gameOvers += r.ended ? 1 : 0;
        summary.totalTrays += r.trays;
        sum += static_cast<double>(r.trays);
        squares += static_cast<double>(r.trays) * static_cast<double>(r.trays);
        score += static_cast<double>(r.score);
    }
    const auto n = static_cast<double>(options.games);
    summary.meanTrays = sum / n;
    summary.meanScore = score / n;
    // Sample variance from the running sums. Games of 10 and 14 trays give sum 24 and squares 296,
    // so (296 - 288) / 1 = 8. A single game has no spread to measure and gets 0.
    const double variance = n > 1 ? (squares - sum * sum / n) / (n - 1) : 0;
    // Half the width of a 95% interval under the normal approximation: variance 8 over 2 games
    // gives 1.96 * 2 = 3.92. Rounding can leave a tiny negative variance, which max keeps out of
    // the root.
    const double half = 1.96 * std::sqrt(std::max(variance, 0.0) / n);
    summary.ciLow = summary.meanTrays - half;
    summary.ciHigh = summary.meanTrays + half;
    for (std::uint32_t c : micros) summary.decisions += c;
    auto percentile = [&](double q) {
        // The rank is rounded up: the median of 7 decisions is the 4th, from 3.5.
        const auto rank = static_cast<std::int64_t>(std::ceil(q * static_cast<double>(summary.decisions)));
        std::int64_t seen = 0;
        for (std::size_t i = 0; i < micros.size(); ++i) {
            seen += micros[i];
            // The slot index is in microseconds, so slot 2500 reads as 2.5 ms; the top slot reads
            // as 1000 ms however long the decision took.
            if (seen >= std::max<std::int64_t>(rank, 1)) return static_cast<double>(i) / 1000.0;
        }
        return 0.0;
    };
    summary.decisionMsP50 = percentile(0.50);
    summary.decisionMsP99 = percentile(0.99);
    return summary;
}
