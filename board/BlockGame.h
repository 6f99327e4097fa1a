// The board model of one game: the 9 x 9 grid, the placement tests, writing a piece and
// clearing full rows, columns and 3 x 3 squares, and the score of the last move. Pure rules:
// no drawing, input or timing. The grid `board` is public and the only truth; it keeps its 81-bit
// forms current on every write, so a question reads the bits and never the 81 ints. SetBoard
// works on the bit forms and writes the grid from them once.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "board/BoardBits.h"
#include "board/BoardGrid.h"
#include "board/EliminateList.h"
#include "board/FixedList.h"
#include "board/KeptGrid.h"
#include "board/MoveScore.h"
#include "board/Position.h"
#include "board/ShapeRotation.h"
#include "board/ShapeTable.h"

namespace Modules::BlockGame::Scripts {

class FitBoard;

using CoverList = FixedList<Position, 9>;
using PositionList = FixedList<Position, 81>;

class BlockGame final {
public:
    static constexpr int BOARD_LENGTH = 9;
    static constexpr int CUBE_ROTATION_0 = 0;
    static constexpr int CUBE_ROTATION_90 = 90;
    static constexpr int CUBE_ROTATION_180 = 180;
    static constexpr int CUBE_ROTATION_270 = 270;

    /// board[y][x]: 0 empty, 1 filled. Only 1 blocks a piece; any non-zero cell fills a line.
    KeptGrid board;

    BlockGame();

    /// True when the piece fits at one or more anchors.
    bool IsFitBoard(int shapeType, int cubeRotation) const;
    /// True when every cover cell of the piece anchored at (x, y) is on the board and not 1.
    bool IsFitBoardInPosition(int x, int y, int shapeType, int cubeRotation) const;
    /// Every anchor where the piece fits, ordered by x, then y.
    PositionList IsFitBoardLightTips(int shapeType, int cubeRotation) const;
    /// The same anchors as a column-form mask (bit x * 9 + y), without building the list: the
    /// k-th set bit is entry k of IsFitBoardLightTips.
    BoardBits::Mask FitAnchorsByColumn(int shapeType, int cubeRotation) const;
    /// FitAnchorsByColumn for each piece, from one gather of the grid: anchors[i] for pieces[i]
    /// (the spans are of one length). What a player or a bot asks after every move.
    void FitAnchorsEach(std::span<const ShapeRotation> pieces, std::span<BoardBits::Mask> anchors) const;
    /// The cells holding 1 in the column form, as `board` keeps it.
    BoardBits::Mask BlockedByColumn() const;

    /// The cells the piece covers with its anchor at (x, y), anchor first, in catalogue order;
    /// not clamped to the board. Anchors are expected within +-2^30.
    static CoverList CreateCoverPositions(int x, int y, int shapeType, int cubeRotation);
    /// The same rotation applied to an explicit offset list.
    static std::vector<Position> CreateCoverPositions(int x, int y, std::span<const Position> positions,
                                                      int cubeRotation);

    /// The lines a placement would fill, without changing the board or testing fit.
    EliminateList TrySetBoard(int x, int y, int shapeType, int cubeRotation) const;
    /// Writes the piece (off-board cells skipped, no fit test), records the move for scoring,
    /// empties every full line and answers what was full before the clearing.
    EliminateList SetBoard(int x, int y, int shapeType, int cubeRotation);
    /// The full rows, columns and squares of a grid; the grid is not changed.
    static EliminateList CheckBoardAndEliminate(const BoardGrid& board);

    /// Scores the last SetBoard and moves the clearing streak. Before any SetBoard it scores an
    /// empty move: 0 points, streak reset.
    MoveScore CreateAndSetScore();

    /// The question asked after every move: does any of these pieces fit anywhere? One gather
    /// of the grid serves all of them; typically tens of nanoseconds.
    bool IsAnyFitBoard(std::span<const ShapeRotation> pieces) const;

    /// Which of these pieces fit somewhere: bit i set when piece i fits (at most 32 pieces).
    /// One gather of the grid for all, as for IsAnyFitBoard; the tray colours ask this.
    std::uint32_t IsFitBoardEach(std::span<const ShapeRotation> pieces) const;

    /// Points for clearing `lines` lines that cover `cells` distinct cells, before the streak.
    static int ClearBonus(int lines, int cells);
    /// Multiplier of a clearing move given the streak before it: 1, 2, 3, 4, then 5 for good.
    static constexpr int StreakFactor(int previous) { return previous <= 3 ? previous + 1 : 5; }

    /// A round continued after a relaunch: its last move wrote latestBlockCount cells and cleared
    /// nothing (so that it can be taken back), and continuousCount clearing moves came before.
    void RestoreLastMove(int latestBlockCount, int continuousCount);

    int LatestBlockCount() const { return latestBlockCount; }
    const std::optional<EliminateList>& LatestEliminateList() const { return latestEliminateList; }
    int ContinuousCount() const { return continuousCount; }

private:
    /// The cells of a quarter-turned piece anchored at (x, y) that lie on the board, in the row
    /// form and, when asked for, the column form; answers the piece's cell count.
    static int PieceCells(int x, int y, const ShapeTable::Entry& entry, BoardBits::Mask& byRow,
                          BoardBits::Mask* byColumn);
    /// Whether one piece fits on a gathered grid, whatever its angle.
    bool Fits(const FitBoard& fit, const ShapeRotation& piece) const;
    /// The anchor-by-anchor walks for angles that are not quarter turns.
    bool IsFitBoardSlow(int shapeType, int cubeRotation) const;
    BoardBits::Mask FitAnchorsSlow(int shapeType, int cubeRotation) const;

    int latestBlockCount = 0;
    std::optional<EliminateList> latestEliminateList;
    int continuousCount = 0;

    /// Distinct cells emptied by the last SetBoard, for its score.
    int _latestClearedCells = 0;
};

}  // namespace Modules::BlockGame::Scripts
