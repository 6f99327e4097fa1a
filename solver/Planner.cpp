// The tray search. Level k holds the best boards after k placements; each of its boards is
// expanded by every unplaced piece at every fitting anchor (and turn), the lines it fills are
// cleared, and the children compete for the next level. A board where every piece that must be
// played is played is an end; the best end is the plan. When no end turns up, the search is
// repeated wider, since on a crowded board the narrow beam can miss the one way through.
#include "solver/Planner.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "board/BitRules.h"
#include "board/ShapeTable.h"

namespace Solver {

namespace {

using namespace Modules::BlockGame::Scripts;

bool Worse(double a, double b) {
    return a > b;  // the heap keeps its worst board in front
}

bool WorseRanked(const auto& a, const auto& b) {
    return Worse(a.value, b.value);
}

std::uint64_t KeyHash(const BoardBits::Mask& filled, const BoardBits::Mask& blocked, std::uint8_t used) {
    const auto low = static_cast<std::uint64_t>(filled);
    const auto high = static_cast<std::uint64_t>(filled >> 64);
    std::uint64_t h = low * 0x9E3779B97F4A7C15ULL ^ (high + used) * 0xC2B2AE3D27D4EB4FULL;
    h ^= static_cast<std::uint64_t>(blocked ^ (blocked >> 64)) * 0x165667B19E3779F9ULL;
    return h ^ (h >> 29);
}

}  // namespace

Planner::Planner(const Weights& weights, const SearchWidth& width) : _value(weights), _width(width) {
    const auto most = static_cast<std::size_t>(std::max({width.beam, width.fallbackBeam, 1}));
    _level.reserve(most);
    _next.reserve(most);
    _versions.assign(most, 0);
    // Stale entries are swept out once they make up half the heap.
    _heap.reserve(2 * most + 1);
    // Four slots a board at the widest level keeps probes short; rebuilt once half full.
    _table.assign(std::bit_ceil(4 * most), -1);
}

Plan Planner::Best(const Situation& situation) {
    _pieceCount = 0;
    _saveBoxAllowed = situation.saveBoxAllowed;
    auto add = [&](const ShapeRotation& piece, int reported) {
        Piece& p = _pieces[_pieceCount];
        p.shapeType = piece.shapeType;
        p.rotationIndex = ShapeTable::RotationIndex(piece.cubeRotation);
        assert(p.rotationIndex >= 0);
        p.turns[0] = static_cast<std::uint8_t>(p.rotationIndex);
        p.turnCount = 1;
        if (situation.turnsAllowed) {
            for (int r = 0; r < 4; ++r) {
                const Mask cells = ShapeTable::Get(p.shapeType, r).byRow.liftedCells;
                bool seen = false;
                for (int t = 0; t < p.turnCount; ++t)
                    seen = seen || ShapeTable::Get(p.shapeType, p.turns[t]).byRow.liftedCells == cells;
                if (!seen) p.turns[p.turnCount++] = static_cast<std::uint8_t>(r);
            }
        }
        p.sameAs = -1;
        for (int j = 0; j < _pieceCount && p.sameAs < 0; ++j) {
            const Piece& q = _pieces[j];
            const bool sameTurn = situation.turnsAllowed || q.rotationIndex == p.rotationIndex;
            if (q.shapeType == p.shapeType && sameTurn) p.sameAs = j;
        }
        _pieceIndex[_pieceCount++] = reported;
    };
    for (std::size_t i = 0; i < situation.tray.size(); ++i) add(situation.tray[i], static_cast<int>(i));
    if (situation.saveBoxAllowed && situation.saveBox) add(*situation.saveBox, Plan::SAVE_BOX_PIECE);

    Node root;
    root.blocked = situation.blocked;
    root.filled = situation.filled;
    root.value = _value.Of(root.blocked, root.filled);
    _rootNode = root;
    Plan plan = Search(_width.beam);
    if (!plan.complete && _width.fallbackBeam > _width.beam) plan = Search(_width.fallbackBeam);
    return plan;
}

bool Planner::IsEnd(const Node& node) const {
    const int left = _pieceCount - std::popcount(static_cast<unsigned>(node.used));
    return left == 0 || (_saveBoxAllowed && left == 1);
}

double Planner::KeptBonus(const Node& node) const {
    return node.depth < _pieceCount ? _keptBonus : 0.0;
}

double Planner::EndValue(const Node& node) const {
    return node.value + KeptBonus(node);
}

bool Planner::Admits(double bound, int width) {
    return _next.size() < static_cast<std::size_t>(width) || Worse(bound, WorstNext());
}

double Planner::WorstNext() {
    for (;;) {
        const Ranked& front = _heap.front();
        if (_versions[static_cast<std::size_t>(front.slot)] == front.version) return front.value;
        std::pop_heap(_heap.begin(), _heap.end(), WorseRanked<Ranked, Ranked>);
        _heap.pop_back();
    }
}

std::int32_t Planner::FindNext(const Node& node) const {
    for (std::size_t at = KeyHash(node.filled, node.blocked, node.used) & _tableMask;;
         at = (at + 1) & _tableMask) {
        const std::int32_t slot = _table[at];
        if (slot < 0) return -1;
        const Node& other = _next[static_cast<std::size_t>(slot)];
        // A slot rewritten with another board leaves its old entry behind; it no longer matches.
        if (other.filled == node.filled && other.blocked == node.blocked && other.used == node.used)
            return slot;
    }
}

void Planner::IndexNext(std::int32_t slot) {
    if (2 * (_tableFill + 1) > _tableMask + 1) {
        std::fill(_table.begin(), _table.begin() + static_cast<std::ptrdiff_t>(_tableMask + 1), -1);
        _tableFill = 0;
        for (std::size_t s = 0; s < _next.size(); ++s) {
            if (static_cast<std::int32_t>(s) != slot) IndexNext(static_cast<std::int32_t>(s));
        }
    }
    const Node& node = _next[static_cast<std::size_t>(slot)];
    std::size_t at = KeyHash(node.filled, node.blocked, node.used) & _tableMask;
    while (_table[at] >= 0) at = (at + 1) & _tableMask;
    _table[at] = slot;
    ++_tableFill;
}

void Planner::RankNext(std::int32_t slot) {
    const auto s = static_cast<std::size_t>(slot);
    if (_heap.size() + 1 >= _heap.capacity()) {
        // Sweep the stale entries out: each slot keeps only its current one.
        std::erase_if(
            _heap, [&](const Ranked& r) { return _versions[static_cast<std::size_t>(r.slot)] != r.version; });
        std::make_heap(_heap.begin(), _heap.end(), WorseRanked<Ranked, Ranked>);
    }
    _heap.push_back({_next[s].value, slot, _versions[s]});
    std::push_heap(_heap.begin(), _heap.end(), WorseRanked<Ranked, Ranked>);
}

Plan Planner::Search(int width) {
    _level.clear();
    _level.push_back(_rootNode);
    _haveEnd = false;
    _deepest = _rootNode;
    if (IsEnd(_rootNode)) {
        _haveEnd = true;
        _bestEnd = _rootNode;
        _bestEndValue = EndValue(_rootNode);
    }
    // A level's boards are a quarter of the table at most, so probes stay short.
    _tableMask = std::min(_table.size(), std::bit_ceil(4 * static_cast<std::size_t>(std::max(width, 1)))) - 1;
    for (int depth = 1; depth <= _pieceCount; ++depth) {
        _next.clear();
        _heap.clear();
        std::fill(_table.begin(), _table.begin() + static_cast<std::ptrdiff_t>(_tableMask + 1), -1);
        _tableFill = 0;
        for (const Node& node : _level) Expand(node, width);
        if (_next.empty()) break;
        std::swap(_level, _next);
        _deepest = *std::max_element(_level.begin(), _level.end(),
                                     [](const Node& a, const Node& b) { return a.value < b.value; });
    }
    return _haveEnd ? PlanOf(_bestEnd, true) : PlanOf(_deepest, false);
}

void Planner::Expand(const Node& node, int width) {
    const FitBoard fit(node.blocked);
    for (int i = 0; i < _pieceCount; ++i) {
        const unsigned bit = 1u << i;
        if ((node.used & bit) != 0) continue;
        const Piece& piece = _pieces[i];
        // Of two equal pieces the first is always placed first: the other order is the same plan.
        if (piece.sameAs >= 0 && (node.used & (1u << piece.sameAs)) == 0) continue;
        for (int t = 0; t < piece.turnCount; ++t) {
            const int rotationIndex = piece.turns[t];
            const ShapeTable::Entry& entry = ShapeTable::Get(piece.shapeType, rotationIndex);
            const Mask anchors = fit.Anchors(entry.byRow, entry.count);
            const int turned = rotationIndex != piece.rotationIndex ? 1 : 0;
            BoardBits::ForEachBit(anchors, [&](int anchor) {
                const Mask cells = BitRules::CellsAt(entry.byRow, anchor);
                const Mask filled = node.filled | cells;
                const BitRules::Lines lines = BitRules::FullLines(filled);
                Node child;
                child.blocked = (node.blocked | cells) & ~lines.byRow;
                child.filled = filled & ~lines.byRow;
                child.used = static_cast<std::uint8_t>(node.used | bit);
                child.depth = static_cast<std::uint8_t>(node.depth + 1);
                child.steps = node.steps;
                child.steps[node.depth] = {static_cast<std::uint8_t>(i),
                                           static_cast<std::uint8_t>(rotationIndex),
                                           static_cast<std::uint8_t>(anchor)};
                child.turns = static_cast<std::uint8_t>(node.turns + turned);
                // The shape part bounds the value from above: the fit questions of the risk part
                // are asked only for a board that could still win a place with them.
                const double shape = _value.Shape(child.filled) - TURN_COST * child.turns;
                const bool end = IsEnd(child);
                const bool mayEnd = end && (!_haveEnd || shape + KeptBonus(child) > _bestEndValue);
                const bool mayStay = child.depth < _pieceCount && Admits(shape, width);
                if (!mayEnd && !mayStay) return;
                child.value = shape - _value.Risk(child.blocked, child.filled);
                const double endValue = EndValue(child);
                if (mayEnd && (!_haveEnd || endValue > _bestEndValue)) {
                    _haveEnd = true;
                    _bestEnd = child;
                    _bestEndValue = endValue;
                }
                if (mayStay) Offer(child, width);
            });
        }
    }
}

void Planner::Offer(const Node& child, int width) {
    const auto full = static_cast<std::size_t>(width);
    if (_next.size() == full && !Worse(child.value, WorstNext())) return;
    std::int32_t slot = FindNext(child);
    if (slot >= 0) {
        // The same board by another way: it keeps the better of the two.
        Node& other = _next[static_cast<std::size_t>(slot)];
        if (child.value > other.value) {
            other = child;
            ++_versions[static_cast<std::size_t>(slot)];
            RankNext(slot);
        }
        return;
    }
    if (_next.size() == full) {
        (void)WorstNext();
        slot = _heap.front().slot;
        std::pop_heap(_heap.begin(), _heap.end(), WorseRanked<Ranked, Ranked>);
        _heap.pop_back();
        _next[static_cast<std::size_t>(slot)] = child;
    } else {
        slot = static_cast<std::int32_t>(_next.size());
        _next.push_back(child);
    }
    ++_versions[static_cast<std::size_t>(slot)];
    IndexNext(slot);
    RankNext(slot);
}

Plan Planner::PlanOf(const Node& node, bool complete) const {
    Plan plan;
    plan.complete = complete;
    plan.value = complete ? EndValue(node) : node.value;
    plan.blocked = node.blocked;
    plan.filled = node.filled;
    for (int k = 0; k < node.depth; ++k) {
        const Step& step = node.steps[k];
        const Piece& piece = _pieces[step.piece];
        plan.moves.push_back({_pieceIndex[step.piece],
                              {piece.shapeType, 90 * step.rotationIndex},
                              step.anchor % 9,
                              step.anchor / 9});
    }
    if (complete && node.depth < _pieceCount) {
        for (int i = 0; i < _pieceCount; ++i) {
            if ((node.used & (1u << i)) == 0) plan.kept = _pieceIndex[i];
        }
    }
    return plan;
}

}  // namespace Solver
