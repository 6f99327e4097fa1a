// The benchmark game loop. It keeps nothing but the board model and the tray, so its speed is
// the speed of the rules.
#include "app/sim/BenchGame.h"

#include <array>
#include <cassert>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "board/BoardBits.h"
#include "board/Helper.h"
#include "board/ShapeTable.h"

namespace {

using namespace Modules::BlockGame::Scripts;

/// A starting rotation: r in 1..400 walked over four equal weights, as the tray deals.
int InitCubeRotation(Platform::SeededRandom& rng) {
    return BenchGame::CubeRotationOfDraw(rng.Range(1, Helper::ArraySum(BenchGame::ROTATION_WEIGHTS) + 1));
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
            std::array<BoardBits::Mask, 3> anchors;
            game.FitAnchorsEach(std::span(tray.data(), left), std::span(anchors.data(), left));
            std::array<int, 3> fitting{};
            int fits = 0;
            for (int i = 0; i < left; ++i) {
                if (anchors[i] != 0) fitting[fits++] = i;
            }
            if (fits == 0) {
                ++totals.games;
                return;
            }
            const int chosen = fitting[rng.Range(0, fits)];
            const ShapeRotation piece = tray[chosen];
            const BoardBits::Mask fitAnchors = anchors[chosen];
            tray[chosen] = tray[left - 1];
            // The k-th anchor of the column form is the k-th fitting place of the tips list.
            const int cell = BoardBits::NthBit(fitAnchors, rng.Range(0, BoardBits::Count(fitAnchors)));
            const Position at{cell / 9, cell % 9};
            if (left == 1) dealCells = CellsBeforeClearing(game, at.x, at.y, piece);
            game.SetBoard(at.x, at.y, piece.shapeType, piece.cubeRotation);
            totals.score += game.CreateAndSetScore().score;
            ++totals.placements;
        }
    }
}

int BenchGame::CellsBeforeClearing(const BlockGame& game, [[maybe_unused]] int x, [[maybe_unused]] int y,
                                   const ShapeRotation& piece) {
    // Only fitting places are played, so every cell of the piece is on the board and new.
    assert(game.IsFitBoardInPosition(x, y, piece.shapeType, piece.cubeRotation));
    return BoardBits::Count(game.board.Filled()) + ShapeTable::Get(piece.shapeType, 0).count;
}

BenchGame::Totals BenchGame::Play(std::int64_t games, Platform::SeededRandom& rng) {
    Totals totals;
    for (std::int64_t g = 0; g < games; ++g) PlayOne(rng, totals);
    return totals;
}
