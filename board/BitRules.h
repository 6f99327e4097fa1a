// The placement rules on the bit forms alone, for the board model and for searches that try
// many moves on copies of a board: every anchor of a piece at once (FitBoard), a piece's cells
// at an anchor, and what a filled mask makes full. Nothing here reads the int grid.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "board/BoardBits.h"
#include "board/EliminateList.h"
#include "board/ShapeTable.h"

namespace Modules::BlockGame::Scripts {

class BitRules final {
public:
    using Mask = BoardBits::Mask;
    using Form = ShapeTable::Form;

    /// What a filled-cell mask makes full: the lists, and the cells they cover in both forms.
    struct Lines {
        EliminateList lists;
        Mask byRow = 0;
        Mask byColumn = 0;
    };

    /// The full rows, columns and squares of a filled mask (row form). A few nanoseconds when
    /// nothing is full, the common case.
    static Lines FullLines(Mask filled);

    /// The piece's cells with its anchor at bit `anchor`; the anchor must keep the piece on the
    /// board (a valid anchor of the form).
    static Mask CellsAt(const Form& form, int anchor) {
        constexpr int LIFT = ShapeTable::DELTA_LIFT;
        return anchor >= LIFT ? form.liftedCells << (anchor - LIFT) : form.liftedCells >> (LIFT - anchor);
    }
};

#if defined(__SSE4_1__) && defined(__GNUC__)
/// A gathered mask ready for many fit tests: its two windows side by side in one vector, so
/// each cell of a piece costs two word shifts for both windows at once.
class FitBoard final {
public:
    using Mask = BoardBits::Mask;
    using Form = ShapeTable::Form;

    explicit FitBoard(Mask blocked) {
        constexpr std::uint64_t BITS63 = ~std::uint64_t{0} >> 1;
        const auto low = static_cast<std::uint64_t>(blocked) & BITS63;
        const auto high = static_cast<std::uint64_t>(blocked >> ShapeTable::HIGH_WINDOW_START) & BITS63;
        _windows = Words{static_cast<long long>(low), static_cast<long long>(high)};
    }

    /// Anchors where the piece fits, in the form the mask is in.
    Mask Anchors(const Form& form, int count) const {
        const Words free = Free(form, count);
        return Mask{static_cast<std::uint64_t>(free[0])} | Mask{static_cast<std::uint64_t>(free[1])}
                                                               << ShapeTable::HIGH_WINDOW_START;
    }
    bool Any(const Form& form, int count) const {
        const Words free = Free(form, count);
        return __builtin_ia32_ptestz128(free, free) == 0;
    }

private:
    typedef long long Words __attribute__((vector_size(16)));
    typedef int Ints __attribute__((vector_size(16)));

    /// A shift count from the table, in the low word where the shift instructions read it.
    static Words ShiftCount(std::uint32_t count) {
        const Ints word = {static_cast<int>(count), 0, 0, 0};
        return std::bit_cast<Words>(word);
    }
    Words Cell(const std::uint32_t* shifts) const {
        return __builtin_ia32_psllq128(__builtin_ia32_psrlq128(_windows, ShiftCount(shifts[0])),
                                       ShiftCount(shifts[1]));
    }
    Words Free(const Form& form, int count) const {
        const std::uint32_t* shifts = form.windowShifts.data();
        // Five slots, or nine for the 3 x 3 square, never the shape's own count: a loop whose
        // length followed the shape would mispredict its end on every other piece.
        Words taken = _windows;  // the anchor's own cell
        for (int i = 1; i < 5; ++i) taken |= Cell(shifts + 2 * i);
        if (count > 5) {
            for (int i = 5; i < 9; ++i) taken |= Cell(shifts + 2 * i);
        }
        Words valid;
        std::memcpy(&valid, form.windowAnchors.data(), sizeof valid);
        return valid & ~taken;
    }

    Words _windows;
};
#else
/// A gathered mask ready for many fit tests, on processors without the vector form: the whole
/// mask lifted so that every offset becomes a right shift.
class FitBoard final {
public:
    using Mask = BoardBits::Mask;
    using Form = ShapeTable::Form;

    explicit FitBoard(Mask blocked) : _blocked(blocked), _lifted(blocked << ShapeTable::DELTA_LIFT) {}

    /// Anchors where the piece fits, in the form the mask is in.
    Mask Anchors(const Form& form, int count) const {
        // Five slots, or nine for the 3 x 3 square, never the shape's own count: a loop whose
        // length followed the shape would mispredict its end on every other piece.
        Mask taken = _blocked;  // the anchor's own cell, offset 0
        for (int i = 1; i < 5; ++i) taken |= _lifted >> form.liftedDeltas[i];
        if (count > 5) {
            for (int i = 5; i < 9; ++i) taken |= _lifted >> form.liftedDeltas[i];
        }
        return form.validAnchors & ~taken;
    }
    bool Any(const Form& form, int count) const { return Anchors(form, count) != 0; }

private:
    Mask _blocked, _lifted;
};
#endif

}  // namespace Modules::BlockGame::Scripts
