// A list with its capacity fixed at compile time, so the rules answer with lists (cover cells,
// fitting anchors, full lines) without touching the heap. Capacities are the rules' own maxima:
// nine cells per piece, nine lines of a kind, 81 anchors. The storage is left unwritten until
// used: zeroing 81 positions on every question would cost more than answering it.
#pragma once

#include <cassert>
#include <cstddef>
#include <type_traits>

namespace Modules::BlockGame::Scripts {

template <class T, std::size_t N>
class FixedList final {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    FixedList() = default;

    /// Appends; the capacity is a rules maximum, so overflowing it is a programming error.
    constexpr void push_back(const T& value) {
        assert(_count < N);
        _storage.items[_count++] = value;
    }
    constexpr void clear() { _count = 0; }
    /// Keeps the first n entries; entries between the old and the new size are whatever the
    /// storage holds, so fill them through data() first.
    constexpr void resize(std::size_t n) {
        assert(n <= N);
        _count = n;
    }

    constexpr std::size_t size() const { return _count; }
    constexpr bool empty() const { return _count == 0; }
    static constexpr std::size_t capacity() { return N; }

    constexpr const T& operator[](std::size_t i) const {
        assert(i < _count);
        return _storage.items[i];
    }
    constexpr const T* begin() const { return _storage.items; }
    constexpr const T* end() const { return _storage.items + _count; }
    constexpr const T* data() const { return _storage.items; }
    /// The whole storage, all N entries, for writers that fill it before resize().
    constexpr T* data() { return _storage.items; }

    friend constexpr bool operator==(const FixedList& a, const FixedList& b) {
        if (a._count != b._count) return false;
        for (std::size_t i = 0; i < a._count; ++i) {
            if (!(a[i] == b[i])) return false;
        }
        return true;
    }

private:
    // A union so that no entry is constructed up front; an entry's life starts when it is
    // assigned, and copies copy the bytes.
    union Storage {
        Storage() {}
        T items[N];
    };
    Storage _storage;
    std::size_t _count = 0;
};

}  // namespace Modules::BlockGame::Scripts
