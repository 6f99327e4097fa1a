// How good a board is to go on from, as one number (higher is better): the planner ranks the
// boards a tray can leave by it. Every feature is read off the 81-bit form with a few shifts and
// fit questions, so a value costs some tens of nanoseconds. docs/solver.md gives the features,
// their weights and what each was worth in play.
#pragma once

#include <array>
#include <cstdint>

#include "board/BoardBits.h"

namespace Solver {

/// The weight of each feature; the value is minus their weighted sum.
struct Weights {
    double cells = 1.0;         ///< filled cells
    double transitions = 1.0;   ///< filled/empty edges between neighbours, the walls counted as filled
    double holes = 1.0;         ///< empty cells shut in on all four sides
    double deadForms = 300.0;   ///< chance that a dealt piece fits nowhere, times this (not below 0)
    double blockedLines = 0.0;  ///< rows, columns and squares with a cell in them
};

class BoardValue final {
public:
    using Mask = Modules::BlockGame::Scripts::BoardBits::Mask;

    explicit BoardValue(const Weights& weights = {});

    /// The value of a board: `blocked` the cells a piece cannot cover, `filled` the cells that
    /// count towards a full line (the same cells in play).
    double Of(Mask blocked, Mask filled) const { return Shape(filled) - Risk(blocked, filled); }

    /// The value without the dead-forms term: never below Of, and a few nanoseconds, so a board
    /// that cannot win even by it is dropped before its fit questions.
    double Shape(Mask filled) const;
    /// The dead-forms term: its weight times DeadChance.
    double Risk(Mask blocked, Mask filled) const {
        return _weights.deadForms != 0 ? _weights.deadForms * DeadChance(blocked, filled) : 0.0;
    }

    /// The chance that a dealt piece, drawn as a deal on this board would draw it, fits nowhere.
    double DeadChance(Mask blocked, Mask filled) const;

    const Weights& weights() const { return _weights; }

private:
    /// One of the distinct cell patterns a dealt piece can have, with its chance in each draw.
    struct Form {
        int shapeType = 0;
        int rotationIndex = 0;
        double uniform = 0;   ///< chance in the uniform draw (shape, then one of four rotations)
        double weighted = 0;  ///< chance in the crowded board's weighted draw
        /// The forms whose cells lie inside this one's, moved: where this one fits, they do.
        std::uint64_t covers = 0;
    };

    Weights _weights;
    std::array<Form, 72> _forms{};
    int _formCount = 0;
};

}  // namespace Solver
