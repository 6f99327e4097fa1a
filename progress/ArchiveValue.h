// Typed reads and writes of archive members by path, e.g. GetInt({"props", "init_count"}).
// Reads never change the document (no null members appear for a missing key) and never throw:
// a missing member or one of the wrong type reads as the type's zero with a log line, and a
// number outside the type's range is clamped with a log line. Writes go into an existing parent
// object only.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Main {

class ArchiveValue final {
public:
    using Path = std::initializer_list<std::string_view>;

    static bool Has(Path path);
    /// Only JSON true and false; anything else reads as false.
    static bool GetBool(Path path);
    /// Integers, floats (rounded to nearest) and booleans (0, 1); strings read as 0.
    static std::int32_t GetInt(Path path);
    static std::int16_t GetInt16(Path path);
    static std::int64_t GetLong(Path path);
    static std::string GetString(Path path);

    /// Sets the last member of path inside its parent object (adding the member when absent).
    /// False, with a log line, when the parent is missing or not an object.
    static bool Set(Path path, nlohmann::ordered_json value);
    static bool SetBool(Path path, bool value) { return Set(path, value); }
    static bool SetInt(Path path, std::int32_t value) { return Set(path, value); }
    static bool SetInt16(Path path, std::int16_t value) { return Set(path, value); }
    static bool SetLong(Path path, std::int64_t value) { return Set(path, value); }
    static bool SetString(Path path, const std::string& value) { return Set(path, value); }

    /// The same conversions on any JSON node; what names it in log lines.
    static bool ToBool(const nlohmann::ordered_json& node, std::string_view what);
    static std::int64_t ToInteger(const nlohmann::ordered_json& node, std::int64_t min, std::int64_t max,
                                  std::string_view typeName, std::string_view what);

    /// "a.b.c", for log lines.
    static std::string Describe(Path path);
};

}  // namespace Main
