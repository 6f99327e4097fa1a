// A value or an error message, for loaders and decoders that must not throw and must leave the
// caller's state alone on failure. The message is meant for a log line or a fatal start-up text.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace Platform {

struct Error final {
    std::string message;
};

template <class T>
class [[nodiscard]] Result final {
public:
    Result(T value) : _state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : _state(std::in_place_index<1>, std::move(error)) {}

    static Result Fail(std::string message) { return Result(Error{std::move(message)}); }

    bool Ok() const { return _state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() {
        assert(Ok());
        return std::get<0>(_state);
    }
    const T& Value() const {
        assert(Ok());
        return std::get<0>(_state);
    }
    /// The failure text; empty when the result holds a value.
    const std::string& ErrorMessage() const {
        static const std::string none;
        return Ok() ? none : std::get<1>(_state).message;
    }

private:
    std::variant<T, Error> _state;
};

/// Success without a value.
struct Done final {};
using Status = Result<Done>;

inline Status Success() {
    return Status(Done{});
}

}  // namespace Platform
