// The planner: for a board, a tray of up to three pieces and the save box, the order and the
// places to put the pieces so that the board left behind is the best to go on from. It searches
// every order and every anchor (and every quarter turn when turns are allowed) level by level,
// keeping the best boards of each level (a beam), and ranks them by BoardValue. It works on the
// bit forms alone and never allocates once built; one planner serves one thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "board/BoardBits.h"
#include "board/FixedList.h"
#include "board/ShapeRotation.h"
#include "solver/BoardValue.h"

namespace Solver {

using Modules::BlockGame::Scripts::ShapeRotation;

/// What the planner is asked about: the board, the pieces outside the box and the box.
struct Situation {
    Modules::BlockGame::Scripts::BoardBits::Mask blocked = 0;       ///< cells holding 1, row form
    Modules::BlockGame::Scripts::BoardBits::Mask filled = 0;        ///< cells holding anything but 0
    Modules::BlockGame::Scripts::FixedList<ShapeRotation, 3> tray;  ///< the pieces outside the box
    std::optional<ShapeRotation> saveBox;                           ///< the piece in the box, if any
    bool saveBoxAllowed = false;  ///< pieces may go into the box (and come out)
    bool turnsAllowed = false;    ///< pieces may be placed at any quarter turn
};

/// One placement: which piece (0..2 the tray's, 3 the box's), how it lies and its anchor.
struct Move {
    int piece = 0;
    ShapeRotation placed;
    int x = 0, y = 0;
};

struct Plan {
    static constexpr int SAVE_BOX_PIECE = 3;

    /// In play order; each fits on the board the ones before it leave after their clears.
    Modules::BlockGame::Scripts::FixedList<Move, 4> moves;
    /// The piece left in the box at the end (0..2 a tray piece, SAVE_BOX_PIECE the one held
    /// already), or -1 for an empty box.
    int kept = -1;
    /// Every piece that had to be played is played: the round goes on to the next tray.
    bool complete = false;
    double value = 0;
    /// The board the moves leave, after their clears.
    Modules::BlockGame::Scripts::BoardBits::Mask blocked = 0, filled = 0;
};

/// How widely the search looks.
struct SearchWidth {
    int beam = 128;           ///< boards kept after each level but the last
    int fallbackBeam = 2048;  ///< the width of a second search when the first found no way through
};

class Planner final {
public:
    /// What a placement at a turn other than the dealt one costs a plan's value: a turn is
    /// worth paying for only where it wins more than this.
    static constexpr double TURN_COST = 0.5;

    explicit Planner(const Weights& weights = {}, const SearchWidth& width = {});

    /// The best plan for a situation. The pieces given must be quarter turns of shapes 0..18.
    Plan Best(const Situation& situation);

    const BoardValue& value() const { return _value; }

private:
    using Mask = Modules::BlockGame::Scripts::BoardBits::Mask;

    struct Step {
        std::uint8_t piece = 0;
        std::uint8_t rotationIndex = 0;
        std::uint8_t anchor = 0;  ///< row-form index y * 9 + x
    };
    struct Node {
        Mask blocked = 0, filled = 0;
        double value = 0;
        std::uint8_t used = 0;   ///< bit i: piece i is placed
        std::uint8_t depth = 0;  ///< placements made
        std::uint8_t turns = 0;  ///< placements at a turn other than the dealt one
        std::array<Step, 4> steps{};
    };
    struct Piece {
        int shapeType = 0;
        int rotationIndex = 0;  ///< as dealt
        /// The quarter turns tried: the dealt one first, then the others with cells of their own.
        std::array<std::uint8_t, 4> turns{};
        int turnCount = 1;
        int sameAs = -1;  ///< an earlier piece of the same shape and turn, tried in its stead
    };

    /// A place in the next level's heap: the worst board in front. An entry whose slot has been
    /// rewritten since (its version moved on) is stale and skipped.
    struct Ranked {
        double value = 0;
        std::int32_t slot = 0;
        std::uint32_t version = 0;
    };

    Plan Search(int width);
    void Expand(const Node& node, int width);
    void Offer(const Node& child, int width);
    /// The value of the worst board of the next level; the level must hold one.
    double WorstNext();
    /// The slot of the next level's board with these cells and pieces used, or -1.
    std::int32_t FindNext(const Node& node) const;
    void IndexNext(std::int32_t slot);
    void RankNext(std::int32_t slot);
    double EndValue(const Node& node) const;
    double KeptBonus(const Node& node) const;
    /// Whether a board whose value is at most `bound` could still enter the next level.
    bool Admits(double bound, int width);
    bool IsEnd(const Node& node) const;
    Plan PlanOf(const Node& node, bool complete) const;

    BoardValue _value;
    SearchWidth _width;
    double _keptBonus = 0;

    // The search's state, kept between calls so that no call allocates.
    std::array<Piece, 4> _pieces{};
    std::array<int, 4> _pieceIndex{};  ///< the piece number each search piece reports
    int _pieceCount = 0;
    bool _saveBoxAllowed = false;
    Node _rootNode{};
    /// The boards of this level and of the next one; the next level's are ranked in a heap and
    /// found again by their cells in an open hash table of slot numbers (-1 empty).
    std::vector<Node> _level, _next;
    std::vector<std::uint32_t> _versions;
    std::vector<Ranked> _heap;
    std::vector<std::int32_t> _table;
    std::size_t _tableMask = 0;
    std::size_t _tableFill = 0;
    Node _bestEnd{};
    double _bestEndValue = 0;
    bool _haveEnd = false;
    Node _deepest{};
};

}  // namespace Solver
