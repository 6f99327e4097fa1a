// Reads a bare JSON array of records, such as the month list of the achievement pager, into a
// list of T through T's from_json. The whole text must be one array; on any fault (not JSON,
// not an array, an element of the wrong shape) the result is an error and nothing is returned.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace Main {

/// The decoded array.
template <class T>
struct Wrapper {
    std::vector<T> array;
};

class JsonHelper final {
public:
    template <class T>
    static Platform::Result<std::vector<T>> getJsonArray(std::string_view json) {
        // Parsed as it stands rather than pasted into an object: text after the array could
        // otherwise add or replace members of the wrapper.
        const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
        if (parsed.is_discarded()) return Platform::Result<std::vector<T>>::Fail("not JSON");
        if (!parsed.is_array()) return Platform::Result<std::vector<T>>::Fail("not a JSON array");
        Wrapper<T> wrapper;
        wrapper.array.reserve(parsed.size());
        for (std::size_t i = 0; i < parsed.size(); ++i) {
            try {
                wrapper.array.push_back(parsed[i].template get<T>());
            } catch (const nlohmann::json::exception& e) {
                return Platform::Result<std::vector<T>>::Fail("element " + std::to_string(i) + ": " +
                                                              e.what());
            }
        }
        return std::move(wrapper.array);
    }
};

}  // namespace Main
