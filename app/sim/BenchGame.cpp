// The benchmark game loop. It keeps nothing but the board model and the tray, so its speed is
// the speed of the rules.
#include "app/sim/BenchGame.h"

#include <array>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "board/BoardBits.h"
#include "board/Helper.h"

namespace {

using namespace Modules::BlockGame::Scripts;

constexpr std::array<int, 4> ROTATION_WEIGHTS = {100, 100, 100, 100};

/// A starting rotation: r in 1..400 walked over four equal weights, as the tray deals.
int InitCubeRotation(Platform::SeededRandom& rng) {
    return 90 * Helper::WeightedIndex(ROTATION_WEIGHTS, rng.Range(1, Helper::ArraySum(ROTATION_WEIGHTS) + 1));
}

/// More than 60 % of the board, in single precision: true from 49 cells.
bool IsCrowded(int cells) {
    return static_cast<float>(cells) / 81.0f > 0.6f;
}

}  // namespace

void BenchGame::PlayOne(Platform::SeededRandom& rng, Totals& totals) {
    BlockGame game;
    // Cells on the board when a tray is dealt. The deal follows the tray's last drop before its
    // cleared cells have left, so they still count.
    int dealCells = 0;
    for (;;) {
        std::array<ShapeRotation, 3> tray;
        for (ShapeRotation& piece : tray) {
            piece.shapeType =
                IsCrowded(dealCells) ? BlockShape::CreateShape2(rng) : BlockShape::CreateShape(rng);
            piece.cubeRotation = InitCubeRotation(rng);
        }
        for (int left = 3; left > 0; --left) {
            const std::uint32_t fitMask = game.IsFitBoardEach(std::span(tray.data(), left));
            std::array<int, 3> fitting{};
            int fits = 0;
            for (int i = 0; i < left; ++i) {
                if ((fitMask >> i) & 1) fitting[fits++] = i;
            }
            if (fits == 0) {
                ++totals.games;
                return;
            }
            const int chosen = fitting[rng.Range(0, fits)];
            const ShapeRotation piece = tray[chosen];
            tray[chosen] = tray[left - 1];
            const PositionList tips = game.IsFitBoardLightTips(piece.shapeType, piece.cubeRotation);
            const Position at = tips[rng.Range(0, static_cast<int>(tips.size()))];
            const int before = left == 1 ? BoardBits::Count(BoardBits::Filled(game.board)) : 0;
            game.SetBoard(at.x, at.y, piece.shapeType, piece.cubeRotation);
            if (left == 1) dealCells = before + game.LatestBlockCount();
            totals.score += game.CreateAndSetScore().score;
            ++totals.placements;
        }
    }
}

BenchGame::Totals BenchGame::Play(std::int64_t games, Platform::SeededRandom& rng) {
    Totals totals;
    for (std::int64_t g = 0; g < games; ++g) PlayOne(rng, totals);
    return totals;
}
