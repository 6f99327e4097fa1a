// Paths are walked without operator[], so a read never adds a null member; doubles are range-checked as
// doubles before they are converted, since converting one out of range is undefined.
#include "progress/ArchiveValue.h"

#include <cmath>
#include <limits>

#include "platform/Log.h"
#include "progress/ArchiveManager.h"

namespace Main {

namespace {

using Json = nlohmann::ordered_json;

// Follows the keys down from the archive root and returns a pointer into the live document, or
// null as soon as a key is missing or a node on the way is not an object. Before the archive is
// loaded the root is null, so any non-empty path finds nothing. Use the result at once: adding a
// member to an object can move its other members in memory.
const Json* Find(ArchiveValue::Path path) {
    const Json* node = &ArchiveManager::archive;
    for (std::string_view key : path) {
        if (!node->is_object()) return nullptr;
        const auto it = node->find(std::string(key));
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    return node;
}

// Words for the log lines. Whole numbers, signed or unsigned, fall to the default, so a stored 1
// read as a bool is reported as "is a number, not a bool".
const char* KindName(const Json& node) {
    switch (node.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a bool";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::number_float:
            return "a fraction";
        default:
            return "a number";
    }
}

// Only writes the log line; the caller must return the 0 that the line promises.
void Complain(std::string_view what, std::string_view problem, std::string_view typeName) {
    Platform::Log::Write("Archive: " + std::string(what) + " " + std::string(problem) + ", not " +
                         std::string(typeName) + "; read as 0");
}

// Picks the bound that was crossed and logs it. For an int16, 70000 reads as 32767 and -70000 as
// -32768.
std::int64_t OutOfRange(bool low, std::int64_t min, std::int64_t max, std::string_view what) {
    const std::int64_t clamped = low ? min : max;
    Platform::Log::Write("Archive: " + std::string(what) + " is out of range; read as " +
                         std::to_string(clamped));
    return clamped;
}

std::int64_t Clamp(std::int64_t value, std::int64_t min, std::int64_t max, std::string_view what) {
    if (value < min) return OutOfRange(true, min, max, what);
    if (value > max) return OutOfRange(false, min, max, what);
    return value;
}

std::int64_t FromFloat(double value, std::int64_t min, std::int64_t max, std::string_view what) {
    const double rounded = std::nearbyint(value);
    // Compared as doubles first: converting an out-of-range double to an integer is undefined.
    // 2^63 is exact as a double, so the upper test is exact for int64 too.
    if (rounded < static_cast<double>(min)) return OutOfRange(true, min, max, what);
    if (rounded >= static_cast<double>(max) + 1.0) return OutOfRange(false, min, max, what);
    return Clamp(static_cast<std::int64_t>(rounded), min, max, what);
}

}  // namespace

std::string ArchiveValue::Describe(Path path) {
    std::string text;
    for (std::string_view key : path) {
        if (!text.empty()) text += '.';
        text.append(key);
    }
    return text;
}

// True for a member of any kind, even a JSON null, and silent when there is none. It lets a caller
// tell a missing count from a stored 0, which the getters return alike.
bool ArchiveValue::Has(Path path) {
    return Find(path) != nullptr;
}

// Nothing is converted: the number 1 and the string "true" both read as false.
bool ArchiveValue::ToBool(const Json& node, std::string_view what) {
    if (node.is_boolean()) return node.get<bool>();
    Platform::Log::Write("Archive: " + std::string(what) + " is " + KindName(node) +
                         ", not a bool; read as false");
    return false;
}

// Reduces each JSON kind to an integer between min and max. Zero must lie in that range and max
// must not be negative, since the unsigned branch casts max and the fallback returns 0 without a
// range check.
std::int64_t ArchiveValue::ToInteger(const Json& node, std::int64_t min, std::int64_t max,
                                     std::string_view typeName, std::string_view what) {
    switch (node.type()) {
        case Json::value_t::number_integer:
            return Clamp(node.get<std::int64_t>(), min, max, what);
        // The parser stores non-negative whole numbers as unsigned, so most loaded counts arrive
        // here, while values written through SetInt are signed.
        case Json::value_t::number_unsigned: {
            const std::uint64_t value = node.get<std::uint64_t>();
            // Compared while still unsigned: 2^63 converted first would turn negative and be
            // clamped to the wrong end.
            if (value > static_cast<std::uint64_t>(max)) return OutOfRange(false, min, max, what);
            return Clamp(static_cast<std::int64_t>(value), min, max, what);
        }
        case Json::value_t::number_float:
            return FromFloat(node.get<double>(), min, max, what);
        case Json::value_t::boolean:
            return node.get<bool>() ? 1 : 0;
        default:
            Complain(what, std::string("is ") + KindName(node), typeName);
            return 0;
    }
}

bool ArchiveValue::GetBool(Path path) {
    const Json* node = Find(path);
    if (!node) {
        // Has its own message because Complain's ends in "read as 0".
        Platform::Log::Write("Archive: " + Describe(path) + " is missing; read as false");
        return false;
    }
    return ToBool(*node, Describe(path));
}

namespace {
template <class T>
T GetIntegral(ArchiveValue::Path path, std::string_view typeName) {
    const Json* node = Find(path);
    if (!node) {
        Complain(ArchiveValue::Describe(path), "is missing", typeName);
        return 0;
    }
    // The cast loses nothing, because ToInteger has already clamped to the limits of T. A stored
    // 40000 comes back from GetInt16 as 32767, and the document keeps 40000.
    return static_cast<T>(ArchiveValue::ToInteger(*node, std::numeric_limits<T>::min(),
                                                  std::numeric_limits<T>::max(), typeName,
                                                  ArchiveValue::Describe(path)));
}
}  // namespace

std::int32_t ArchiveValue::GetInt(Path path) {
    return GetIntegral<std::int32_t>(path, "an int");
}
std::int16_t ArchiveValue::GetInt16(Path path) {
    return GetIntegral<std::int16_t>(path, "an int16");
}
std::int64_t ArchiveValue::GetLong(Path path) {
    return GetIntegral<std::int64_t>(path, "a long");
}

// Numbers are not turned into text: a stored 5 gives an empty string and a log line.
std::string ArchiveValue::GetString(Path path) {
    const Json* node = Find(path);
    if (node && node->is_string()) return node->get<std::string>();
    Platform::Log::Write("Archive: " + Describe(path) +
                         (node ? std::string(" is ") + KindName(*node) : " is missing") +
                         ", not a string; read as \"\"");
    return {};
}

// Walks to the parent of the last key and assigns there, replacing an old value of any kind.
// Parents are never created. The change is in memory only until ArchiveManager::SaveArchive writes
// the document.
bool ArchiveValue::Set(Path path, Json value) {
    // With no keys there is no last element to point at below; this is the one refusal without a
    // log line.
    if (path.size() == 0) return false;
    Json* parent = &ArchiveManager::archive;
    auto last = path.end() - 1;
    for (auto it = path.begin(); it != last && parent; ++it) {
        if (!parent->is_object()) {
            parent = nullptr;
            break;
        }
        const auto child = parent->find(std::string(*it));
        // A missing parent sets the pointer to null, which also ends the loop.
        parent = child == parent->end() ? nullptr : &*child;
    }
    // The loop does not check the node it reaches last, so a "props" that holds a number is caught
    // here, as is a one-key path on an archive not yet loaded. Without this, operator[] would turn
    // that null root into an object, and SaveArchive would take it for a loaded archive.
    if (!parent || !parent->is_object()) {
        Platform::Log::Write("Archive: cannot set " + Describe(path) + ", its parent is not an object");
        return false;
    }
    (*parent)[std::string(*last)] = std::move(value);
    return true;
}

}  // namespace Main
