// The 19 piece shapes, their cells at rotation 0 listed from the anchor, and the two draws that
// choose the shape of a dealt piece. Generators come in as a parameter (anything with
// Range(min, maxExclusive)), so one seeded stream can drive a whole run.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "board/FixedList.h"
#include "board/Helper.h"
#include "board/Position.h"

namespace Modules::BlockGame::Scripts {

using ShapePositions = FixedList<Position, 9>;

class BlockShape final {
public:
    enum SHAPE_TYPE : int {
        SHAPE_1_1,
        SHAPE_2_1,
        SHAPE_2_2,
        SHAPE_3_1,
        SHAPE_3_2,
        SHAPE_3_3,
        SHAPE_4_1,
        SHAPE_4_2,
        SHAPE_4_3,
        SHAPE_4_4,
        SHAPE_4_5,
        SHAPE_4_6,
        SHAPE_4_7,
        SHAPE_5_1,
        SHAPE_5_2,
        SHAPE_5_3,
        SHAPE_5_4,
        SHAPE_5_5,
        SHAPE_9_1,
    };
    static constexpr int SHAPE_COUNT = 19;

    /// Weights of the crowded-board draw by shape value; they sum to 1600.
    static constexpr std::array<int, SHAPE_COUNT> SHAPE_WEIGHTS = {
        100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 60, 60, 60, 60, 60, 0};

    /// The shape's offsets at rotation 0, anchor (0, 0) first; a value outside 0..18 gives
    /// the single offset (0, 0).
    static ShapePositions CreatePositions(int shapeType);

    /// The enum name ("SHAPE_5_3") of a value, or an empty view outside 0..18.
    static std::string_view Name(int shapeType);
    /// The value of an enum name, or -1 when it names no shape.
    static int FromName(std::string_view name);

    /// Uniform draw over 0..17; always SHAPE_9_1 while the debug switch is on.
    template <class Rng>
    static int CreateShape(Rng& rng) {
        if (_toggleBlockQuery != nullptr && _toggleBlockQuery()) return SHAPE_9_1;
        return rng.Range(0, SHAPE_COUNT - 1);
    }

    /// Weighted draw for a crowded board: r uniform in 1..1600, then WeightedShape(r).
    template <class Rng>
    static int CreateShape2(Rng& rng) {
        return WeightedShape(rng.Range(1, Helper::ArraySum(SHAPE_WEIGHTS) + 1));
    }

    /// The weighted draw's walk for a given r in 1..1600: 1300 -> 12, 1301 -> 13, 1600 -> 17.
    /// Inside that range worked out for these weights (thirteen of 100, then five of 60) rather
    /// than walked; the walk and the closed form are proved equal below, at compile time.
    static constexpr int WeightedShape(int r) {
        if (r < 1 || r > 1600) return Helper::WeightedIndex(SHAPE_WEIGHTS, r);
        return r <= 1300 ? (r - 1) / 100 : 13 + (r - 1301) / 60;
    }

    /// Asked on every uniform draw; the debug panel installs its toggleBlock switch here.
    using ToggleBlockQuery = bool (*)();
    static void SetToggleBlockQuery(ToggleBlockQuery query) { _toggleBlockQuery = query; }

private:
    static inline ToggleBlockQuery _toggleBlockQuery = nullptr;
};

static_assert(
    [] {
        for (int r = 1; r <= Helper::ArraySum(BlockShape::SHAPE_WEIGHTS); ++r) {
            if (BlockShape::WeightedShape(r) != Helper::WeightedIndex(BlockShape::SHAPE_WEIGHTS, r))
                return false;
        }
        return true;
    }(),
    "the weighted draw's closed form must give the walk's answer for every r");

}  // namespace Modules::BlockGame::Scripts
