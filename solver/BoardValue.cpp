// The board features and the table of distinct dealt forms, built once.
#include "solver/BoardValue.h"

#include "board/BitRules.h"
#include "board/BlockShape.h"
#include "board/Helper.h"
#include "board/ShapeTable.h"

namespace Solver {

namespace {

using namespace Modules::BlockGame::Scripts;
using Mask = BoardBits::Mask;

constexpr Mask ColumnOf(int x) {
    return BoardBits::ColumnMask(x);
}
constexpr Mask FIRST_COLUMN = ColumnOf(0);
constexpr Mask LAST_COLUMN = ColumnOf(8);
constexpr Mask FIRST_ROW = BoardBits::RowMask(0);
constexpr Mask LAST_ROW = BoardBits::RowMask(8);

/// Cells a neighbour on each side blocks, the walls blocking too.
struct Shut {
    Mask left, right, up, down;
};

inline Shut ShutBy(Mask filled) {
    return {((filled << 1) & ~FIRST_COLUMN) | FIRST_COLUMN, ((filled >> 1) & ~LAST_COLUMN) | LAST_COLUMN,
            ((filled << 9) & BoardBits::ALL) | FIRST_ROW, (filled >> 9) | LAST_ROW};
}

/// The lines (rows, columns, squares) with at least one filled cell.
int TouchedLines(Mask filled) {
    int touched = 0;
    for (int i = 0; i < 9; ++i) {
        touched += (filled & BoardBits::RowMask(i)) != 0;
        touched += (filled & BoardBits::ColumnMask(i)) != 0;
        touched += (filled & BoardBits::SquareMask(i)) != 0;
    }
    return touched;
}

}  // namespace

BoardValue::BoardValue(const Weights& weights) : _weights(weights) {
    const int uniformShapes = BlockShape::SHAPE_COUNT - 1;  // the 3 x 3 square is never dealt
    const double weightSum = Helper::ArraySum(BlockShape::SHAPE_WEIGHTS);
    for (int shape = 0; shape < uniformShapes; ++shape) {
        for (int r = 0; r < 4; ++r) {
            const ShapeTable::Entry& entry = ShapeTable::Get(shape, r);
            // Turns that give the same cells are one form with the chances of both.
            Form* same = nullptr;
            for (int f = 0; f < _formCount; ++f) {
                const ShapeTable::Entry& other =
                    ShapeTable::Get(_forms[f].shapeType, _forms[f].rotationIndex);
                if (_forms[f].shapeType == shape && other.byRow.liftedCells == entry.byRow.liftedCells)
                    same = &_forms[f];
            }
            if (same == nullptr) {
                same = &_forms[_formCount++];
                *same = {shape, r, 0, 0};
            }
            same->uniform += 1.0 / (uniformShapes * 4);
            same->weighted += BlockShape::SHAPE_WEIGHTS[shape] / weightSum / 4;
        }
    }
}

double BoardValue::DeadChance(Mask blocked, Mask filled) const {
    const FitBoard fit(blocked);
    // The deal draws from the weighted table once the board is more than 60 % full.
    const bool crowded = BoardBits::Count(filled) >= 49;
    double dead = 0;
    for (int f = 0; f < _formCount; ++f) {
        const Form& form = _forms[f];
        const ShapeTable::Entry& entry = ShapeTable::Get(form.shapeType, form.rotationIndex);
        if (!fit.Any(entry.byRow, entry.count)) dead += crowded ? form.weighted : form.uniform;
    }
    return dead;
}

double BoardValue::Shape(Mask filled) const {
    const Mask empty = ~filled & BoardBits::ALL;
    const int cells = BoardBits::Count(filled);
    constexpr Mask NOT_LAST_COLUMN = BoardBits::ALL & ~LAST_COLUMN;
    constexpr Mask NOT_LAST_ROW = BoardBits::ALL & ~LAST_ROW;
    const int transitions = BoardBits::Count((filled ^ (filled >> 1)) & NOT_LAST_COLUMN) +
                            BoardBits::Count(empty & (FIRST_COLUMN | LAST_COLUMN)) +
                            BoardBits::Count((filled ^ (filled >> 9)) & NOT_LAST_ROW) +
                            BoardBits::Count(empty & (FIRST_ROW | LAST_ROW));
    const Shut shut = ShutBy(filled);
    const int holes = BoardBits::Count(empty & shut.left & shut.right & shut.up & shut.down);
    double value = _weights.cells * cells + _weights.transitions * transitions + _weights.holes * holes;
    if (_weights.blockedLines != 0) value += _weights.blockedLines * TouchedLines(filled);
    return -value;
}

}  // namespace Solver
