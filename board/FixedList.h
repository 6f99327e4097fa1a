// A list with its capacity fixed at compile time, so the rules answer with lists (cover cells,
// fitting anchors, full lines) without touching the heap. Capacities are the rules' own maxima:
// nine cells per piece, nine lines of a kind, 81 anchors.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>

namespace Modules::BlockGame::Scripts {

template <class T, std::size_t N>
class FixedList final {
public:
    constexpr FixedList() = default;

    /// Appends; the capacity is a rules maximum, so overflowing it is a programming error.
    constexpr void push_back(const T& value) {
        assert(_count < N);
        _items[_count++] = value;
    }
    constexpr void clear() { _count = 0; }

    constexpr std::size_t size() const { return _count; }
    constexpr bool empty() const { return _count == 0; }
    static constexpr std::size_t capacity() { return N; }

    constexpr const T& operator[](std::size_t i) const {
        assert(i < _count);
        return _items[i];
    }
    constexpr const T* begin() const { return _items.data(); }
    constexpr const T* end() const { return _items.data() + _count; }
    constexpr const T* data() const { return _items.data(); }

    friend constexpr bool operator==(const FixedList& a, const FixedList& b) {
        if (a._count != b._count) return false;
        for (std::size_t i = 0; i < a._count; ++i) {
            if (!(a._items[i] == b._items[i])) return false;
        }
        return true;
    }

private:
    std::array<T, N> _items{};
    std::size_t _count = 0;
};

}  // namespace Modules::BlockGame::Scripts
