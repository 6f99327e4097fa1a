// Costs of the board rules' questions on prepared grids. Each benchmark cycles through a pool
// of seeded random grids so branch prediction cannot learn one position. Run in Release:
//   build/release/bench/cubrik_board_bench --benchmark_filter=Tray
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "board/BoardBits.h"
#include "platform/Random.h"

namespace {

using namespace Modules::BlockGame::Scripts;

constexpr int POOL = 1024;  // a power of two: the pool index is masked

/// Grids with exactly `cells` filled cells at uniformly random places.
std::vector<BoardGrid> Grids(int cells, std::uint64_t seed) {
    Platform::SeededRandom rng(seed);
    std::vector<BoardGrid> grids(POOL);
    for (BoardGrid& grid : grids) {
        std::array<int, 81> order{};
        for (int i = 0; i < 81; ++i) order[i] = i;
        for (int i = 0; i < cells; ++i) {
            std::swap(order[i], order[rng.Range(i, 81)]);
            grid[order[i] / 9][order[i] % 9] = 1;
        }
    }
    return grids;
}

/// The same grids, each in a game of its own, for questions that leave the grid unchanged.
std::vector<BlockGame> Games(int cells, std::uint64_t seed) {
    std::vector<BlockGame> games(POOL);
    const std::vector<BoardGrid> grids = Grids(cells, seed);
    for (int i = 0; i < POOL; ++i) games[i].board = grids[i];
    return games;
}

ShapeRotation RandomPiece(Platform::SeededRandom& rng) {
    return {BlockShape::CreateShape(rng), 90 * rng.Range(0, 4)};
}

/// Games brought to at least `cells` filled cells by random fitting moves, so each board is one
/// that SetBoard left, as in play, rather than a grid set from outside.
std::vector<BlockGame> PlayedGames(int cells, std::uint64_t seed) {
    Platform::SeededRandom rng(seed);
    std::vector<BlockGame> games(POOL);
    for (BlockGame& game : games) {
        while (BoardBits::Count(BoardBits::Filled(game.board)) < cells) {
            const ShapeRotation piece = RandomPiece(rng);
            const BoardBits::Mask anchors = game.FitAnchorsByColumn(piece.shapeType, piece.cubeRotation);
            if (anchors == 0) {
                if (!game.IsAnyFitBoard(std::array<ShapeRotation, 1>{{{BlockShape::SHAPE_1_1, 0}}}))
                    game = {};
                continue;
            }
            const int cell = BoardBits::NthBit(anchors, rng.Range(0, BoardBits::Count(anchors)));
            game.SetBoard(cell / 9, cell % 9, piece.shapeType, piece.cubeRotation);
        }
    }
    return games;
}

void IsFitBoardAllShapes(benchmark::State& state) {
    const std::vector<BlockGame> games = Games(static_cast<int>(state.range(0)), 1);
    std::size_t i = 0;
    for (auto _ : state) {
        const BlockGame& game = games[i++ & (POOL - 1)];
        int fits = 0;
        for (int shape = 0; shape < BlockShape::SHAPE_COUNT; ++shape) {
            for (int rotation = 0; rotation < 360; rotation += 90) fits += game.IsFitBoard(shape, rotation);
        }
        benchmark::DoNotOptimize(fits);
    }
    state.SetItemsProcessed(state.iterations() * BlockShape::SHAPE_COUNT * 4);
    state.SetLabel("per iteration: 76 shape-rotations; items/s counts single IsFitBoard calls");
}
BENCHMARK(IsFitBoardAllShapes)->ArgName("filled")->Arg(0)->Arg(40)->Arg(65);

/// One fit question: one shape in one rotation, both drawn at random, on a random grid. With
/// 1024 grids they come from the second-level cache; with 16 they stay in the first, as the one
/// board of a game does.
void IsFitBoard(benchmark::State& state) {
    const std::vector<BlockGame> games = Games(static_cast<int>(state.range(0)), 12);
    const auto grids = static_cast<std::size_t>(state.range(1));
    Platform::SeededRandom rng(13);
    std::vector<ShapeRotation> pieces(POOL);
    for (ShapeRotation& p : pieces) p = RandomPiece(rng);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & (POOL - 1);
        benchmark::DoNotOptimize(
            games[k & (grids - 1)].IsFitBoard(pieces[k].shapeType, pieces[k].cubeRotation));
    }
}
BENCHMARK(IsFitBoard)->ArgNames({"filled", "grids"})->ArgsProduct({{0, 49, 65}, {POOL, 16}});

/// The anchors of a whole tray as masks in list order, the form a bot reads them in.
void FitAnchorsEach(benchmark::State& state) {
    const std::vector<BlockGame> games = Games(49, 14);
    Platform::SeededRandom rng(15);
    std::vector<std::array<ShapeRotation, 3>> trays(POOL);
    for (auto& tray : trays) {
        for (ShapeRotation& p : tray) p = RandomPiece(rng);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & (POOL - 1);
        std::array<BoardBits::Mask, 3> anchors;
        games[k].FitAnchorsEach(trays[k], anchors);
        benchmark::DoNotOptimize(anchors);
    }
}
BENCHMARK(FitAnchorsEach);

/// The tips on grids set from outside (played 0), which the column form is turned from afresh,
/// and on boards that SetBoard left (played 1), whose kept column form is read.
void IsFitBoardLightTips(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    const std::vector<BlockGame> games = state.range(1) != 0 ? PlayedGames(cells, 2) : Games(cells, 2);
    Platform::SeededRandom rng(3);
    std::vector<ShapeRotation> pieces(POOL);
    for (ShapeRotation& p : pieces) p = RandomPiece(rng);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & (POOL - 1);
        const BlockGame& game = games[k];
        const PositionList tips = game.IsFitBoardLightTips(pieces[k].shapeType, pieces[k].cubeRotation);
        benchmark::DoNotOptimize(tips.size());
    }
}
BENCHMARK(IsFitBoardLightTips)->ArgNames({"filled", "played"})->ArgsProduct({{0, 49}, {0, 1}});

void TrySetBoard(benchmark::State& state) {
    const std::vector<BlockGame> games = Games(49, 4);
    Platform::SeededRandom rng(5);
    std::size_t i = 0;
    for (auto _ : state) {
        const BlockGame& game = games[i++ & (POOL - 1)];
        const EliminateList lines =
            game.TrySetBoard(rng.Range(0, 9), rng.Range(0, 9), BlockShape::SHAPE_5_3, 0);
        benchmark::DoNotOptimize(lines.LineCount());
    }
}
BENCHMARK(TrySetBoard);

void SetBoardAndScore(benchmark::State& state) {
    const std::vector<BoardGrid> grids = Grids(60, 6);
    Platform::SeededRandom rng(7);
    BlockGame game;
    std::size_t i = 0;
    for (auto _ : state) {
        game.board = grids[i++ & (POOL - 1)];
        game.SetBoard(rng.Range(0, 9), rng.Range(0, 9), BlockShape::SHAPE_3_1, 90);
        const MoveScore score = game.CreateAndSetScore();
        benchmark::DoNotOptimize(score.score);
    }
}
BENCHMARK(SetBoardAndScore);

/// After every move: which of the three tray pieces fit in their present rotation (each piece
/// is coloured, so each needs its own answer), and when none does, whether one fits in any of
/// the four rotations.
void TrayQuestion(benchmark::State& state) {
    const std::vector<BlockGame> games = Games(49, 8);
    Platform::SeededRandom rng(9);
    std::vector<std::array<ShapeRotation, 3>> trays(POOL);
    for (auto& tray : trays) {
        for (ShapeRotation& p : tray) p = RandomPiece(rng);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & (POOL - 1);
        const BlockGame& game = games[k];
        const auto& tray = trays[k];
        const std::uint32_t present = game.IsFitBoardEach(tray);
        std::array<ShapeRotation, 12> turned;
        for (int p = 0; p < 3; ++p) {
            for (int r = 0; r < 4; ++r) turned[p * 4 + r] = {tray[p].shapeType, r * 90};
        }
        const bool anyTurn = present != 0 || game.IsAnyFitBoard(turned);
        benchmark::DoNotOptimize(present);
        benchmark::DoNotOptimize(anyTurn);
    }
}
BENCHMARK(TrayQuestion);

/// The same question when no piece fits in its present rotation, so all fifteen are asked.
void TrayQuestionWorstCase(benchmark::State& state) {
    const std::vector<BlockGame> games = Games(70, 10);
    const std::array<ShapeRotation, 3> tray = {
        {{BlockShape::SHAPE_5_1, 0}, {BlockShape::SHAPE_5_2, 90}, {BlockShape::SHAPE_5_5, 180}}};
    std::size_t i = 0;
    for (auto _ : state) {
        const BlockGame& game = games[i++ & (POOL - 1)];
        std::array<ShapeRotation, 15> all;
        for (int p = 0; p < 3; ++p) {
            all[p] = tray[p];
            for (int r = 0; r < 4; ++r) all[3 + p * 4 + r] = {tray[p].shapeType, r * 90};
        }
        benchmark::DoNotOptimize(game.IsAnyFitBoard(all));
    }
}
BENCHMARK(TrayQuestionWorstCase);

void GatherBits(benchmark::State& state) {
    const std::vector<BoardGrid> grids = Grids(49, 11);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(BoardBits::Blocked(grids[i++ & (POOL - 1)]));
}
BENCHMARK(GatherBits);

}  // namespace
