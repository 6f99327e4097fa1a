// The board features and the table of distinct dealt forms, built once.
#include "solver/BoardValue.h"

#include <algorithm>
#include <cassert>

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

/// Whether the cells of `inner` lie inside those of `outer` under some move.
bool Inside(const ShapeTable::Entry& inner, const ShapeTable::Entry& outer) {
    auto has = [&](Position p) {
        for (int k = 0; k < outer.count; ++k) {
            if (outer.offsets[k] == p) return true;
        }
        return false;
    };
    for (int k = 0; k < outer.count; ++k) {
        const Position by{outer.offsets[k].x - inner.offsets[0].x, outer.offsets[k].y - inner.offsets[0].y};
        bool all = true;
        for (int i = 0; i < inner.count && all; ++i)
            all = has({inner.offsets[i].x + by.x, inner.offsets[i].y + by.y});
        if (all) return true;
    }
    return false;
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
            // Turns that give the same cells, moved or not, are one form with the chances of
            // both: where one fits somewhere, so does the other.
            Form* same = nullptr;
            for (int f = 0; f < _formCount && same == nullptr; ++f) {
                const ShapeTable::Entry& other =
                    ShapeTable::Get(_forms[f].shapeType, _forms[f].rotationIndex);
                if (other.count == entry.count && Inside(entry, other)) same = &_forms[f];
            }
            if (same == nullptr) {
                same = &_forms[_formCount++];
                *same = {shape, r, 0, 0};
            }
            same->uniform += 1.0 / (uniformShapes * 4);
            same->weighted += BlockShape::SHAPE_WEIGHTS[shape] / weightSum / 4;
        }
    }
    assert(_formCount <= 64);  // each form's covers is one 64-bit word
    // The largest forms first, so that one that fits answers for the smaller ones inside it.
    std::stable_sort(_forms.begin(), _forms.begin() + _formCount, [](const Form& a, const Form& b) {
        return ShapeTable::Get(a.shapeType, a.rotationIndex).count >
               ShapeTable::Get(b.shapeType, b.rotationIndex).count;
    });
    for (int f = 0; f < _formCount; ++f) {
        const ShapeTable::Entry& outer = ShapeTable::Get(_forms[f].shapeType, _forms[f].rotationIndex);
        for (int g = f + 1; g < _formCount; ++g) {
            if (Inside(ShapeTable::Get(_forms[g].shapeType, _forms[g].rotationIndex), outer))
                _forms[f].covers |= std::uint64_t{1} << g;
        }
    }
}

double BoardValue::DeadChance(Mask blocked, Mask filled) const {
    const FitBoard fit(blocked);
    // The deal draws from the weighted table once the board is more than 60 % full.
    const bool crowded = BoardBits::Count(filled) >= 49;
    double dead = 0;
    std::uint64_t fits = 0;
    for (int f = 0; f < _formCount; ++f) {
        if ((fits >> f & 1) != 0) continue;
        const Form& form = _forms[f];
        const ShapeTable::Entry& entry = ShapeTable::Get(form.shapeType, form.rotationIndex);
        if (fit.Any(entry.byRow, entry.count))
            fits |= form.covers;
        else
            dead += crowded ? form.weighted : form.uniform;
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
